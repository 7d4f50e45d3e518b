/*
 * Reads an iPhone's storage, media, apps and battery by running the libimobiledevice command-line
 * tools and parsing what they print. read() sets the order: locate the tools, find a device, then
 * put one question after another to it with the same base arguments, each through run(), which
 * limits time and output. The parsers take plain text or bytes and touch no device. Missing tools,
 * no device, an empty name or no capacity end the reading with a Problema; the other figures fall
 * back to 0, empty or absent.
 */
#include "IPhoneReader.h"

#include "ByteCount.h"
#include "Process.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <plist/plist.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace IPhoneReader {

namespace {

// The most a tool's answer may hold: a one-value answer of ideviceinfo or a
// device list; afcclient's listings (about 70 bytes a camera-roll file); the
// application list (a few hundred bytes an app). The tool is ended past it.
constexpr qint64 answerCap = qint64(64) << 10;
// 32 MiB, room for about 479,000 files at 70 bytes each.
constexpr qint64 listingCap = qint64(32) << 20;
// 16 MiB, which also keeps the list far below the 32-bit length that plist_from_xml() takes.
constexpr qint64 appListCap = qint64(16) << 20;

// How deep the application list may nest: a real one is four elements deep.
constexpr int maxPlistDepth = 64;

// Separator_Space takes in the no-break space as well as the plain one. Line breaks are not blanks
// here.
bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Strips blanks from both ends and, with marksToo, the invisible direction marks U+200E and
// U+200F, which would otherwise stay at the edges of an app name. In a text of nothing but blanks,
// from meets to and the result is empty.
QString trimmed(const QString &text, bool marksToo)
{
    auto strip = [&](QChar c) {
        return isBlank(c) || (marksToo && (c == QChar(0x200E) || c == QChar(0x200F)));
    };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && strip(text[from]))
        ++from;
    while (to > from && strip(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

// The start of a text the device supplied, at most maxText units long and
// never ending in half a character.
QString capped(const QString &text)
{
    if (text.size() <= IPhoneSnapshot::maxText)
        return text;
    QString start = text.left(IPhoneSnapshot::maxText);
    if (start.back().isHighSurrogate())
        start.chop(1);
    return start;
}

// Skipping empty parts folds the padding between columns, so a column keeps its number however
// wide the spacing is.
QStringList pieces(const QString &line)
{
    return line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The whole text must be a number that fits; anything else gives no value, which callers can tell
// apart from a real 0.
std::optional<qint64> decimal(const QString &text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

// Drives afcclient through its standard input, one command a line, with a closing exit that ends
// the session. The answers to all the commands come back as one text, so the caller's parser must
// cope with several listings in a row.
QString afcCommands(const QString &afc, const QStringList &base, const QStringList &commands, const Setup &setup)
{
    const QString input = (commands + QStringList{QStringLiteral("exit")}).join(QLatin1Char('\n')) + QLatin1Char('\n');
    return stripAfc(run(afc, base, input, setup.timeoutMs, listingCap));
}

// The answer is trimmed because read() compares one with "true" and batteryFrom() expects digits
// right to the end.
QString info(const QString &tool, const QStringList &base, const QStringList &extra, const Setup &setup)
{
    return run(tool, base + extra, std::nullopt, setup.timeoutMs, answerCap).trimmed();
}

// Uses two sessions: the first lists /DCIM to learn the folders, the second lists all of them at
// once, so the number of tool runs does not grow with the folders. The names come from the device
// and become lines of a command script, so each must pass safeFolderName() first.
Media readMedia(const QString &afc, const QStringList &base, const Setup &setup)
{
    QStringList commands;
    for (const QString &name : dcimFolders(afcCommands(afc, base, {QStringLiteral("ls -l /DCIM")}, setup))) {
        if (safeFolderName(name))
            commands << QStringLiteral("ls -l /DCIM/") + name;
    }
    // Nothing to list means no second session.
    if (commands.isEmpty())
        return {};
    return mediaIn(afcCommands(afc, base, commands, setup));
}

QList<IPhoneSnapshot::App> readApps(const QString &installer, const QStringList &base, const Setup &setup)
{
    // --user leaves the system's own apps out. The four attributes are the keys appsFrom() looks
    // up, so the two lists must change together.
    const QStringList args{QStringLiteral("list"),
                           QStringLiteral("--user"),
                           QStringLiteral("-a"),
                           QStringLiteral("CFBundleIdentifier"),
                           QStringLiteral("-a"),
                           QStringLiteral("CFBundleDisplayName"),
                           QStringLiteral("-a"),
                           QStringLiteral("StaticDiskUsage"),
                           QStringLiteral("-a"),
                           QStringLiteral("DynamicDiskUsage"),
                           QStringLiteral("--xml")};
    return appsFrom(run(installer, base + args, std::nullopt, setup.timeoutMs, appListCap).toUtf8());
}

std::optional<QString> plistString(plist_t node)
{
    // A key missing from the dictionary arrives here as a null node and gives no value, like a
    // node of another type.
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return std::nullopt;
    char *value = nullptr;
    // libplist hands over a newly allocated copy, which is ours to free once QString has taken the
    // text.
    plist_get_string_val(node, &value);
    const QString text = QString::fromUtf8(value);
    free(value);
    return text;
}

// A size from the list: 0 unless it is a number from 0 to the largest
// count. libplist keeps a negative integer as its unsigned bits, so both it
// and a value past the largest count fall out.
qint64 plistNumber(plist_t node)
{
    if (!node)
        return 0;
    if (plist_get_node_type(node) == PLIST_UINT) {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return v <= uint64_t(ByteCount::largest) ? qint64(v) : 0;
    }
    if (plist_get_node_type(node) == PLIST_REAL) {
        double v = 0;
        plist_get_real_val(node, &v);
        return ByteCount::from(v).value_or(0);
    }
    return 0;
}

bool startsWith(const char *at, const char *end, const char *text)
{
    const size_t length = strlen(text);
    // The length is compared first so that memcmp() never reads past the end.
    return size_t(end - at) >= length && memcmp(at, text, length) == 0;
}

// Whether an XML property list nests no deeper than `maxDepth` elements.
// The parser works recursively, so a document of hundreds of thousands of
// nested arrays would overflow the stack: it is measured before it is
// parsed. Comments, CDATA, the document type and processing instructions
// are skipped as the parser skips them, so they hide no closing tag; a
// closing tag with nothing open never makes room for more depth.
bool nestingWithin(const QByteArray &xml, int maxDepth)
{
    // p is the single cursor of the scan and skipPast() moves it too. depth counts the elements
    // open at that point.
    const char *p = xml.constData();
    const char *const end = p + xml.size();
    // Moves past the next `marker`; false when there is none.
    const auto skipPast = [&](const char *marker) {
        const size_t length = strlen(marker);
        p = std::search(p, end, marker, marker + length);
        if (p == end)
            return false;
        p += length;
        return true;
    };
    int depth = 0;
    while ((p = std::find(p, end, '<')) != end) {
        ++p;
        // The longer openings are tested first, because "!" alone would match a comment and a
        // CDATA section as well.
        if (startsWith(p, end, "!--")) {
            if (!skipPast("-->"))
                break;
        } else if (startsWith(p, end, "![CDATA[")) {
            if (!skipPast("]]>"))
                break;
        } else if (startsWith(p, end, "?")) {
            if (!skipPast("?>"))
                break;
        } else if (startsWith(p, end, "!")) {
            // The document type, with its internal subset in brackets.
            p = std::find_if(p, end, [](char c) { return c == '[' || c == '>'; });
            // An internal subset has '>' characters of its own, so only "]>" ends it; without one,
            // the first '>' does.
            if (p == end || !skipPast(*p == '[' ? "]>" : ">"))
                break;
        } else {
            // The tag ends where the parser ends it: its name runs to a blank,
            // '<' or '>'; after the name, a value in double quotes may hold
            // '>' and "/>" of its own. A '<' before the end is a broken tag,
            // counted as open (the parser stops there).
            const char *const name = p;
            const char *close = std::find_if(p, end, [](char c) {
                return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '<' || c == '>';
            });
            for (bool quoted = false; close != end && (quoted || (*close != '>' && *close != '<')); ++close) {
                if (*close == '"')
                    quoted = !quoted;
            }
            if (close == end)
                break;
            // Looking one character back stays inside the text even for "<>", where it finds the
            // '<'.
            const bool empty = *close == '>' && close[-1] == '/';
            // A self-closed tag leaves the depth alone, and the short circuit keeps ++depth from
            // running for it. With a limit of 64, the 65th element open at once gives false.
            if (*name == '/')
                depth = std::max(depth - 1, 0);
            else if (!empty && ++depth > maxDepth)
                return false;
            // A '<' that cut a tag short is left in place, so the loop reads it as the start of
            // the next tag.
            p = *close == '>' ? close + 1 : close;
        }
    }
    // Text that ran out inside an unclosed tag or comment also gets here. Only the depth is
    // judged; whether the document is well formed is for the parser to say.
    return true;
}

} // namespace

// The order matters: tool() takes the first folder that holds the name.
Setup standardSetup()
{
    return {{QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin")}};
}

std::optional<QString> tool(const QString &name, const Setup &setup)
{
    for (const QString &folder : setup.folders) {
        const QFileInfo file(folder + QLatin1Char('/') + name);
        // isFile() follows links, so a linked tool counts while a folder of the same name does
        // not.
        if (file.isFile() && file.isExecutable())
            return file.filePath();
    }
    return std::nullopt;
}

// Asks for all the tools a reading needs, including idevice_id, which find() looks up for itself.
bool temFerramentas(const Setup &setup)
{
    for (const char *name : {"idevice_id", "ideviceinfo", "afcclient", "ideviceinstaller"}) {
        if (!tool(QLatin1String(name), setup))
            return false;
    }
    return true;
}

// Asks for cabled devices first and for network ones only when there are none, so a cable wins. Of
// several devices the first listed is taken. A missing idevice_id looks the same as no device,
// which is why read() checks the tools beforehand.
std::optional<Device> find(const Setup &setup)
{
    const auto ids = tool(QStringLiteral("idevice_id"), setup);
    if (!ids)
        return std::nullopt;
    const QStringList usb = lines(run(*ids, {QStringLiteral("-l")}, std::nullopt, setup.timeoutMs, answerCap));
    if (!usb.isEmpty())
        return Device{usb.first(), false};
    const QStringList network = lines(run(*ids, {QStringLiteral("-n")}, std::nullopt, setup.timeoutMs, answerCap));
    if (!network.isEmpty())
        return Device{network.first(), true};
    return std::nullopt;
}

Outcome read(const Setup &setup)
{
    const auto deviceInfo = tool(QStringLiteral("ideviceinfo"), setup);
    const auto afc = tool(QStringLiteral("afcclient"), setup);
    const auto installer = tool(QStringLiteral("ideviceinstaller"), setup);
    // The optionals are tested as well, since they come from lookups of their own and are
    // dereferenced below.
    if (!temFerramentas(setup) || !deviceInfo || !afc || !installer)
        return Problema{Problema::SemFerramentas, {}};
    const auto device = find(setup);
    if (!device)
        return Problema{Problema::SemIPhone, {}};

    // Every later call starts with these arguments, so the whole reading stays with one device
    // over one kind of link.
    QStringList base{QStringLiteral("-u"), device->udid};
    if (device->network)
        base.prepend(QStringLiteral("-n"));
    const QString battery = QStringLiteral("com.apple.mobile.battery");

    IPhoneSnapshot s;
    // The name is asked first and doubles as a test that the device answers; an empty one ends the
    // reading before the other tools run.
    s.name = capped(info(*deviceInfo, base, {QStringLiteral("-k"), QStringLiteral("DeviceName")}, setup));
    if (s.name.isEmpty())
        return Problema{Problema::Falhou, QStringLiteral("O iPhone não respondeu. Desbloqueia ele e tenta de novo.")};

    const QString devinfo = afcCommands(*afc, base, {QStringLiteral("devinfo")}, setup);
    // A figure that is no byte count (past the largest) counts as absent.
    const auto bytes = [&devinfo](const QString &key) {
        const std::optional<double> n = firstNumber(key, devinfo);
        return n ? ByteCount::from(*n).value_or(0) : 0;
    };
    s.total = bytes(QStringLiteral("FSTotalBytes"));
    s.free = bytes(QStringLiteral("FSFreeBytes"));
    // bytes() gives 0 for a missing key, so an empty devinfo answer ends here too. Free space may
    // well be 0 and is not tested.
    if (s.total <= 0)
        return Problema{Problema::Falhou, QStringLiteral("Não deu pra ler o armazenamento do iPhone.")};

    const Media media = readMedia(*afc, base, setup);
    s.photos = media.photos;
    s.videos = media.videos;
    s.mediaCount = media.count;
    s.apps = readApps(*installer, base, setup);
    // The battery keys sit in a domain of their own, chosen with -q. An answer that is not a whole
    // number leaves the battery absent.
    s.battery = batteryFrom(
        info(*deviceInfo, base, {QStringLiteral("-q"), battery, QStringLiteral("-k"), QStringLiteral("BatteryCurrentCapacity")},
             setup));
    // Capped before the lookup, because modelName() returns an unknown type as it came.
    s.model = modelName(capped(info(*deviceInfo, base, {QStringLiteral("-k"), QStringLiteral("ProductType")}, setup)));
    s.iosVersion = capped(info(*deviceInfo, base, {QStringLiteral("-k"), QStringLiteral("ProductVersion")}, setup));
    // Anything but exactly "true", an empty answer included, reads as not charging.
    s.charging = info(*deviceInfo, base,
                      {QStringLiteral("-q"), battery, QStringLiteral("-k"), QStringLiteral("BatteryIsCharging")}, setup)
        == QLatin1String("true");
    s.date = QDateTime::currentDateTimeUtc();
    s.via = device->network ? QStringLiteral("Wi-Fi") : QStringLiteral("cabo");
    return s;
}

// Passes on the output alone, so to the callers a tool that failed without printing looks the same
// as one with nothing to say. With no input given, the option keeps its default.
QString run(const QString &path, const QStringList &arguments, const std::optional<QString> &input, int timeoutMs,
            qint64 maxOutput)
{
    Process::Options options{.timeout = std::chrono::milliseconds(timeoutMs), .maxOutput = maxOutput, .endAtCap = true};
    if (input)
        options.input = input->toUtf8();
    return QString::fromUtf8(Process::run(path, arguments, options).output);
}

// Blank lines are dropped, so find() can take an empty list to mean that no device was named.
QStringList lines(const QString &text)
{
    QStringList result;
    for (const QString &piece : text.split(QLatin1Char('\n'))) {
        const QString line = trimmed(piece, false);
        if (!line.isEmpty())
            result << line;
    }
    return result;
}

// Colours go first, because a code between the '>' and the space of a prompt would stop the second
// pattern from matching. A prompt left in front of a row would take over its first column, and the
// listing parsers would then skip that row.
QString stripAfc(const QString &text)
{
    static const QRegularExpression colour(QStringLiteral("\\x1b\\[[0-9;]*m"));
    static const QRegularExpression prompt(QStringLiteral("afc:[^>]*> "));
    QString clean = text;
    clean.remove(colour);
    clean.remove(prompt);
    return clean;
}

std::optional<double> firstNumber(const QString &key, const QString &text)
{
    // The key is escaped, so it matches literally. The value is a run of digits: -5 does not
    // match, and 1.5 gives 1.
    const QRegularExpression pattern(QLatin1Char('"') + QRegularExpression::escape(key)
                                     + QStringLiteral("\"\\s*:\\s*[0-9]+"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // The match ends with the digits, so the piece after the last colon is the number:
    // "FSFreeBytes": 2048 gives 2048. A double also takes in figures too long for a qint64, which
    // the caller then sorts out.
    const double value = match.captured().split(QLatin1Char(':')).last().trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Keeps the last column of each row that starts with d, has at least nine columns and holds 65 or
// more in the fifth; with 64 there the row is left out. Rows of any other shape, such as messages,
// are passed over.
QStringList dcimFolders(const QString &listing)
{
    QStringList folders;
    for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList p = pieces(line);
        if (p.size() < 9 || !p[0].startsWith(QLatin1Char('d')))
            continue;
        const auto links = decimal(p[4]);
        if (links && *links >= 65)
            folders << p.last();
    }
    return folders;
}

// Refuses names that would alter the path or the script line they are put into: "." and ".." lead
// to another folder, a slash to a deeper one, and a line break would start a new command. U+2028
// and U+2029 are Unicode's own line and paragraph separators, which the control category does not
// include.
bool safeFolderName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029);
    });
}

// Adds up the plain-file rows, those starting with a dash, over however many listings the text
// holds. Whatever lacks a video extension counts as a photo.
Media mediaIn(const QString &listing)
{
    static const QStringList videoExtensions{QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v")};
    Media media;
    for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList p = pieces(line);
        if (p.size() < 9 || !p[0].startsWith(QLatin1Char('-')))
            continue;
        const auto size = decimal(p[4]);
        if (!size || *size < 0)
            continue;
        // IMG_0001.MOV gives "mov" and counts as video. A name without a dot is compared whole.
        const QStringList parts = p.last().split(QLatin1Char('.'), Qt::SkipEmptyParts);
        const QString extension = (parts.isEmpty() ? p.last() : parts.last()).toLower();
        if (videoExtensions.contains(extension))
            media.videos = ByteCount::add(media.videos, *size);
        else
            media.photos = ByteCount::add(media.photos, *size);
        // The count stops at the largest int, as going past it would be undefined.
        if (media.count < std::numeric_limits<int>::max())
            ++media.count;
    }
    return media;
}

// Turns the property list into apps, largest first. An entry without an identifier is skipped and
// one without a display name shows its identifier, but a single entry that is no dictionary
// empties the whole result. A document that is empty, too deep or not parsed gives an empty list
// as well.
QList<IPhoneSnapshot::App> appsFrom(const QByteArray &plistXml)
{
    QList<IPhoneSnapshot::App> apps;
    if (plistXml.isEmpty() || !nestingWithin(plistXml, maxPlistDepth))
        return apps;
    // Starts as null so that a failed parse can be told by it afterwards.
    plist_t root = nullptr;
    plist_from_xml(plistXml.constData(), uint32_t(plistXml.size()), &root);
    if (!root)
        return apps;
    if (plist_get_node_type(root) == PLIST_ARRAY) {
        const uint32_t n = plist_array_get_size(root);
        bool allDicts = true;
        for (uint32_t i = 0; i < n && allDicts; ++i) {
            // The item still belongs to root and must not be freed by itself. Texts and sizes are
            // copied out, so freeing root once after the loop leaves apps intact.
            plist_t item = plist_array_get_item(root, i);
            if (plist_get_node_type(item) != PLIST_DICT) {
                allDicts = false;
                break;
            }
            const auto id = plistString(plist_dict_get_item(item, "CFBundleIdentifier"));
            if (!id)
                continue;
            const QString name = plistString(plist_dict_get_item(item, "CFBundleDisplayName")).value_or(*id);
            apps.append({capped(*id), capped(trimmed(name, true)),
                         plistNumber(plist_dict_get_item(item, "StaticDiskUsage")),
                         plistNumber(plist_dict_get_item(item, "DynamicDiskUsage"))});
        }
        if (!allDicts)
            apps.clear();
    }
    plist_free(root);
    // Two sizes from 0 to the largest count add up exactly as unsigned.
    const auto total = [](const IPhoneSnapshot::App &a) { return quint64(a.appSize) + quint64(a.dataSize); };
    // Ties keep the order the device gave. The cut to maxApps has to follow the sort, so that it
    // drops the smallest apps.
    std::stable_sort(apps.begin(), apps.end(), [&total](const IPhoneSnapshot::App &a, const IPhoneSnapshot::App &b) {
        return total(a) > total(b);
    });
    if (apps.size() > IPhoneSnapshot::maxApps)
        apps.resize(IPhoneSnapshot::maxApps);
    return apps;
}

// The pattern turns away messages and forms such as "87%", while "87" gives 87. A number too long
// for an int passes the pattern but fails in toInt(), and so gives no value too.
std::optional<int> batteryFrom(const QString &text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString modelName(const QString &productType)
{
    // The type's number does not follow the sales name: iPhone14,5 is an iPhone 13 but iPhone14,7
    // an iPhone 14, so whole strings are looked up.
    static const QHash<QString, QString> names{
        {QStringLiteral("iPhone14,4"), QStringLiteral("iPhone 13 mini")},
        {QStringLiteral("iPhone14,5"), QStringLiteral("iPhone 13")},
        {QStringLiteral("iPhone14,2"), QStringLiteral("iPhone 13 Pro")},
        {QStringLiteral("iPhone14,3"), QStringLiteral("iPhone 13 Pro Max")},
        {QStringLiteral("iPhone14,7"), QStringLiteral("iPhone 14")},
        {QStringLiteral("iPhone14,8"), QStringLiteral("iPhone 14 Plus")},
        {QStringLiteral("iPhone15,2"), QStringLiteral("iPhone 14 Pro")},
        {QStringLiteral("iPhone15,3"), QStringLiteral("iPhone 14 Pro Max")},
        {QStringLiteral("iPhone15,4"), QStringLiteral("iPhone 15")},
        {QStringLiteral("iPhone15,5"), QStringLiteral("iPhone 15 Plus")},
        {QStringLiteral("iPhone16,1"), QStringLiteral("iPhone 15 Pro")},
        {QStringLiteral("iPhone16,2"), QStringLiteral("iPhone 15 Pro Max")},
        {QStringLiteral("iPhone17,3"), QStringLiteral("iPhone 16")},
        {QStringLiteral("iPhone17,4"), QStringLiteral("iPhone 16 Plus")},
        {QStringLiteral("iPhone17,1"), QStringLiteral("iPhone 16 Pro")},
        {QStringLiteral("iPhone17,2"), QStringLiteral("iPhone 16 Pro Max")},
        {QStringLiteral("iPhone17,5"), QStringLiteral("iPhone 16e")},
    };
    // A type that is not in the table is shown as it stands.
    return names.value(productType, productType);
}

} // namespace IPhoneReader
