#include "platform/linux/shared_font_files.h"
#include "common/log.h"
#include "platform/platform_services.h"

#include <QByteArray>
#include <QFile>
#include <QFontDatabase>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SharedFontFiles {

namespace {

// The file fontconfig gives sans-serif text with this character at this weight, or
// an empty string when the font it falls back to has no such glyph.
QString fileFor(FcChar32 character, int weight)
{
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif"));
    FcCharSet *characters = FcCharSetCreate();
    FcCharSetAddChar(characters, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    FcCharSetDestroy(characters);
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    QString path;
    FcResult result = FcResultNoMatch;
    if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
        FcCharSet *covered = nullptr;
        FcChar8 *file = nullptr;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &covered) == FcResultMatch && FcCharSetHasChar(covered, character)
            && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            path = QFile::decodeName(reinterpret_cast<const char *>(file));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

// Whether the file starts as a font Qt reads in place: TrueType, OpenType or a
// collection of them.
bool startsAsUncompressedFont(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray tag = file.read(4);
    return tag == QByteArrayLiteral("\x00\x01\x00\x00") || tag == "true" || tag == "OTTO" || tag == "ttcf";
}

} // namespace

QString uncompressedFileOf(const QString &family)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
    FcObjectSet *wanted = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet *found = FcFontList(nullptr, pattern, wanted);
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    QString path;
    for (int i = 0; found && i < found->nfont && path.isEmpty(); ++i) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            const QString candidate = QFile::decodeName(reinterpret_cast<const char *>(file));
            if (startsAsUncompressedFont(candidate))
                path = candidate;
        }
    }
    if (found)
        FcFontSetDestroy(found);
    return path;
}

QStringList chineseFontFiles()
{
    constexpr FcChar32 kZhong = 0x4E2D; // 中
    QStringList files;
    for (const int weight : {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD}) {
        const QString path = fileFor(kZhong, weight);
        if (!path.isEmpty() && !files.contains(path))
            files.append(path);
    }
    return files;
}

bool share(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    void *data = MAP_FAILED;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        data = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED)
        return false;
    const auto size = size_t(info.st_size);

    // Qt's font list must be read first: a face registered before it would be
    // registered again from the system's file, and that one would be used.
    QFontDatabase::families();
    if (QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(static_cast<const char *>(data), qsizetype(size))) < 0) {
        ::munmap(data, size);
        return false;
    }
    // Registering read every face's tables once; let those pages go, so the
    // mapping holds only what the text drawn reads.
    ::madvise(data, size, MADV_DONTNEED);
    return true;
}

} // namespace SharedFontFiles

namespace Platform {

void shareFontFiles(const QStringList &symbolFamilies)
{
    // Qt sets fontconfig up as it reads its font list: read it first, then ask
    // fontconfig directly.
    QFontDatabase::families();
    // The symbols first: they are small, and the first frame draws them.
    QStringList files;
    for (const QString &family : symbolFamilies) {
        const QString path = SharedFontFiles::uncompressedFileOf(family);
        if (path.isEmpty())
            qCWarning(lcPlatform).noquote() << "no uncompressed font file for" << family;
        else
            files.append(path);
    }
    files.append(SharedFontFiles::chineseFontFiles());
    for (const QString &path : std::as_const(files)) {
        if (!SharedFontFiles::share(path))
            qCWarning(lcPlatform).noquote() << "could not share the font file" << path;
    }
}

} // namespace Platform
