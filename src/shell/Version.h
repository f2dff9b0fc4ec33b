#pragma once
// The program's version.
namespace cv::shell {
inline constexpr int VersionMajor = 2;
inline constexpr int VersionMinor = 0;
inline constexpr int VersionRevision = 0;
} // namespace cv::shell
