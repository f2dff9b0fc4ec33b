/*
 * Passes the stored options to RunUnzip and fetches its messages and listing afterwards. Those two
 * calls take no object, so they report the last extraction, whichever object ran it.
 */
#include "updater/clsUnzipFiles.h"

#include "updater/ModZip.h"

#include <limits>
#include <stdexcept>

namespace cv::updater {
namespace {

// Checked before the cast, because 40000 would otherwise turn into -25536 in a 16-bit short.
short narrow(int value, const char* name) {
    if (value < std::numeric_limits<short>::min() || value > std::numeric_limits<short>::max())
        throw std::out_of_range(std::string("The extraction option ") + name + " is out of range.");
    return short(value);
}

} // namespace

int clsUnzipFiles::Unzip(const QString& sZipFileName, const QString& sExtractDir) {
    // Stored before the options are narrowed, so the new path stays even when narrow throws.
    if (!sZipFileName.isEmpty()) m_zipFileName = sZipFileName;
    if (!sExtractDir.isEmpty()) m_extractDir = sExtractDir;
    return RunUnzip(m_zipFileName, m_extractDir, m_extractNewer, m_spaceToUnderScore, m_promptOverwrite,
                    narrow(m_messageLevel, "MessageLevel"), m_writeToStdOut, m_testZip,
                    narrow(m_extractList, "ExtractList"), m_extractOnlyNewer, m_displayComment,
                    m_honorDirectories, m_overWriteFiles, m_convertCRtoCRLF, m_verbose, m_caseSensitive,
                    narrow(m_privilege, "Privilege"));
}

QString clsUnzipFiles::GetLastMessage() const { return UnzipLastMessage(); }

QString clsUnzipFiles::Listing() const { return UnzipListing(); }

} // namespace cv::updater
