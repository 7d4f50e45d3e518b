#pragma once

#include "IPhoneSnapshot.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// Reads an iPhone by cable or network pairing through the libimobiledevice
// tools "idevice_id", "ideviceinfo", "afcclient" and "ideviceinstaller".
// Stateless and blocking: every step waits for its tool.
namespace IPhoneReader {

// The reader's failure: a message for the user, the tools missing, or no
// device found.
struct Problema {
    enum Kind { Falhou, SemFerramentas, SemIPhone };
    Kind kind = Falhou;
    QString texto;
    bool operator==(const Problema &) const = default;
};
using Outcome = std::variant<IPhoneSnapshot, Problema>;

// Where the tools are looked for, in order, and how long one may run.
struct Setup {
    QStringList folders;
    int timeoutMs = 90'000;
};
// "/opt/homebrew/bin", "/usr/local/bin", then "/usr/bin" where the
// distribution puts them.
Setup standardSetup();

// The first executable file of that name in the folders, or none.
std::optional<QString> tool(const QString &name, const Setup &setup = standardSetup());
// All four tools are found (looked up in order, stopping at the first miss).
bool temFerramentas(const Setup &setup = standardSetup());

struct Device {
    QString udid;
    bool network = false;
    bool operator==(const Device &) const = default;
};
// The first device listed over USB, else the first over the network.
std::optional<Device> find(const Setup &setup = standardSetup());

// One whole reading; never throws. Every text in it is cut to
// IPhoneSnapshot::maxText, and a storage figure that is no byte count
// counts as absent.
Outcome read(const Setup &setup = standardSetup());

// The steps, exposed for tests.

// Runs a tool through Process::run (no shell, standard error discarded).
// With an input text it is written to the tool's standard input, which is
// then closed; without one the tool reads end of file, never our terminal.
// The tool and everything it started are ended after `timeoutMs` or once its
// output passes `maxOutput` bytes; what it printed until then, up to the
// cap, counts, and a tool that cannot start prints "". The output is decoded
// as UTF-8, invalid bytes replaced.
QString run(const QString &path, const QStringList &arguments, const std::optional<QString> &input,
            int timeoutMs, qint64 maxOutput = qint64(64) << 20);

// Pieces between line feeds, trimmed of spaces and tabs, empty ones dropped.
QStringList lines(const QString &text);
// afcclient's output without colour codes and prompts.
QString stripAfc(const QString &text);
// The number after "KEY": in a text, or none.
std::optional<double> firstNumber(const QString &key, const QString &text);
// Camera-roll folder names in a listing of /DCIM.
QStringList dcimFolders(const QString &listing);
// Whether a device-supplied folder name may be written into afcclient's
// commands: no control character and no "/", which could end the command or
// leave /DCIM, and not "." or "..", which name /DCIM itself or the root.
bool safeFolderName(const QString &name);

struct Media {
    qint64 photos = 0;
    qint64 videos = 0;
    int count = 0;
    bool operator==(const Media &) const = default;
};
// Sums the file lines of the camera-roll folder listings. A size below 0 or
// past the largest count makes a line no file; the sums stop at the largest
// count.
Media mediaIn(const QString &listing);
// The user's apps from ideviceinstaller's XML property list, largest first:
// at most IPhoneSnapshot::maxApps, each text cut to IPhoneSnapshot::maxText,
// a size that is no count from 0 to the largest read as 0. A list nested
// deeper than any real one gives no apps without being parsed.
QList<IPhoneSnapshot::App> appsFrom(const QByteArray &plistXml);
// A battery percent: an optional sign and decimal digits only.
std::optional<int> batteryFrom(const QString &text);
// The marketing name of a product type, or the type itself.
QString modelName(const QString &productType);

} // namespace IPhoneReader
