/*
 * Holds the settings of an extraction between calls and starts it through Unzip. Callers set
 * options first, run Unzip, then ask for the messages or the listing. The setters only store
 * values; nothing is checked or acted on until Unzip passes everything to RunUnzip in one call.
 */
#pragma once
// The options of one extraction and the call that runs it (see ModZip.h).
#include <QString>

namespace cv::updater {

// Options and paths persist after a run, so a reused object repeats its earlier settings unless
// they are set again.
class clsUnzipFiles {
public:
    // On/off options are kept as the shorts RunUnzip takes. Each bool setter writes only 0 or 1,
    // which is why comparing with 1 in the getters loses nothing.
    bool ExtractNewer() const { return m_extractNewer == 1; }
    void setExtractNewer(bool v) { m_extractNewer = v ? 1 : 0; }
    bool SpaceToUnderScore() const { return m_spaceToUnderScore == 1; }
    void setSpaceToUnderScore(bool v) { m_spaceToUnderScore = v ? 1 : 0; }
    bool PromptOverwrite() const { return m_promptOverwrite == 1; }
    void setPromptOverwrite(bool v) { m_promptOverwrite = v ? 1 : 0; }
    int MessageLevel() const { return m_messageLevel; }
    // Any int is accepted here; a value that does not fit a short is reported by Unzip, not by
    // this setter. ExtractList and Privilege behave the same way.
    void setMessageLevel(int v) { m_messageLevel = v; }
    bool WriteToStdOut() const { return m_writeToStdOut == 1; }
    void setWriteToStdOut(bool v) { m_writeToStdOut = v ? 1 : 0; }
    bool TestZip() const { return m_testZip == 1; }
    void setTestZip(bool v) { m_testZip = v ? 1 : 0; }
    int ExtractList() const { return m_extractList; }
    void setExtractList(int v) { m_extractList = v; }
    bool ExtractOnlyNewer() const { return m_extractOnlyNewer == 1; }
    void setExtractOnlyNewer(bool v) { m_extractOnlyNewer = v ? 1 : 0; }
    bool DisplayComment() const { return m_displayComment == 1; }
    void setDisplayComment(bool v) { m_displayComment = v ? 1 : 0; }
    bool HonorDirectories() const { return m_honorDirectories == 1; }
    void setHonorDirectories(bool v) { m_honorDirectories = v ? 1 : 0; }
    bool OverWriteFiles() const { return m_overWriteFiles == 1; }
    void setOverWriteFiles(bool v) { m_overWriteFiles = v ? 1 : 0; }
    bool ConvertCRtoCRLF() const { return m_convertCRtoCRLF == 1; }
    void setConvertCRtoCRLF(bool v) { m_convertCRtoCRLF = v ? 1 : 0; }
    bool Verbose() const { return m_verbose == 1; }
    void setVerbose(bool v) { m_verbose = v ? 1 : 0; }
    bool CaseSensitive() const { return m_caseSensitive == 1; }
    void setCaseSensitive(bool v) { m_caseSensitive = v ? 1 : 0; }
    int Privilege() const { return m_privilege; }
    void setPrivilege(int v) { m_privilege = v; }
    QString ZipFileName() const { return m_zipFileName; }
    void setZipFileName(const QString& v) { m_zipFileName = v; }
    QString ExtractDir() const { return m_extractDir; }
    void setExtractDir(const QString& v) { m_extractDir = v; }

    // Runs one extraction; a non-empty argument replaces the stored archive
    // or folder first. Returns the result code (0 success). An integer
    // option beyond the 16-bit range throws std::out_of_range.
    int Unzip(const QString& sZipFileName = QString(), const QString& sExtractDir = QString());
    // The messages of the last extraction.
    QString GetLastMessage() const;
    // The listing of the last extraction run with ExtractList 1.
    QString Listing() const;

private:
    short m_extractNewer = 0;
    short m_spaceToUnderScore = 0;
    short m_promptOverwrite = 0;
    int m_messageLevel = 2;
    short m_writeToStdOut = 0;
    short m_testZip = 0;
    int m_extractList = 0;
    short m_extractOnlyNewer = 0;
    short m_displayComment = 0;
    // With 1, entries keep their folders; with 0, "docs/a.txt" lands as "a.txt" directly in the
    // target folder.
    short m_honorDirectories = 1;
    short m_overWriteFiles = 1;
    short m_convertCRtoCRLF = 0;
    short m_verbose = 0;
    short m_caseSensitive = 1;
    int m_privilege = 0;
    // Both paths start empty, and Unzip passes them on as they are when neither a setter nor an
    // argument has filled them.
    QString m_zipFileName;
    QString m_extractDir;
};

} // namespace cv::updater
