#pragma once
// Builds .zip archives for the extraction tests with libzip, including the
// hostile ones a real extractor must refuse: names that climb out of the
// folder, absolute names, link entries, encrypted entries; and entries as
// archives made on other systems carry them, without Unix permission bits.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zip.h>

#include <sys/stat.h>
#include <ctime>

namespace cvtest {

struct ZipEntry {
    QString name;
    QByteArray data;
    time_t mtime = 0;        // 0: now
    bool link = false;       // a Unix symbolic link whose target is `data`
    QByteArray password;     // non-empty: AES-256 encrypted
    mode_t mode = 0;         // Unix permission bits, 0: none given
    bool stored = false;     // kept uncompressed
    bool dos = false;        // made on MS-DOS or Windows: no Unix bits at all
};

// Writes the archive; false when libzip refused something.
inline bool makeZip(const QString& path, const QList<ZipEntry>& entries) {
    QFile::remove(path);
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) return false;
    bool ok = true;
    for (const ZipEntry& e : entries) {
        zip_source_t* src = zip_source_buffer(za, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t index = src ? zip_file_add(za, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            ok = false;
            continue;
        }
        if (e.stored) zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
        if (e.mtime) zip_file_set_mtime(za, zip_uint64_t(index), e.mtime, 0);
        if (e.link)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
        else if (e.dos) // "version made by" MS-DOS, external attributes 0
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_DOS, 0);
        else if (e.mode)
            zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFREG | e.mode) << 16);
        if (!e.password.isEmpty())
            ok = zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, e.password.constData()) == 0 && ok;
    }
    // The buffers live in `entries` until the archive is written here.
    if (zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    return ok;
}

} // namespace cvtest
