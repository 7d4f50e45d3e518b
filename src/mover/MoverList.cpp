// The mover's list and its report: how they are written and read back.
#include "AdminMover.h"

#include <charconv>
#include <utility>

namespace AdminMover {

namespace {

// The list's first field; a list of another version is refused whole.
constexpr std::string_view magic = "varrelo-mover 3";

// The digits are plain decimal, with a leading minus for a negative value such as a time before
// 1970, which is the form Fields::number reads back.
template <typename T>
void putNumber(std::string &out, T value)
{
    out += std::to_string(value);
    out += '\0';
}

// The text must hold no NUL of its own, since nothing escapes it and Fields would split it in two;
// a path cannot hold one.
void putText(std::string &out, std::string_view text)
{
    out += text;
    out += '\0';
}

// Reads the NUL-ended fields of the input one by one.
class Fields
{
public:
    // Only a view is kept, so the input must outlive this object and the views that text()
    // returns.
    explicit Fields(std::string_view input) : m_rest(input) {}

    // Each field needs its closing NUL, the last one too, so input cut off in the middle of a
    // field gives nullopt instead of a shortened value. An empty field is a valid result, distinct
    // from none left.
    std::optional<std::string_view> text()
    {
        const std::size_t end = m_rest.find('\0');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view field = m_rest.substr(0, end);
        m_rest.remove_prefix(end + 1);
        return field;
    }

    template <typename T>
    bool number(T &value)
    {
        // The field is used up even when it turns out to be no number, so a caller cannot try it
        // again as something else.
        const std::optional<std::string_view> field = text();
        if (!field || field->empty())
            return false;
        const auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), value);
        // The digits must fill the whole field and fit T: "12x", " 12" and, for an unsigned T,
        // "-1" are all refused. After a refusal `value` may already have been changed, as "12x"
        // leaves 12 in it.
        return error == std::errc() && end == field->data() + field->size();
    }

    // A number, or nothing for an empty field.
    template <typename T>
    bool optionalNumber(std::optional<T> &value)
    {
        // text() is used here only to see whether the field is empty; stepping back to `before`
        // lets number() read the same field with its full checks.
        const std::string_view before = m_rest;
        const std::optional<std::string_view> field = text();
        if (!field)
            return false;
        if (field->empty()) {
            value.reset();
            return true;
        }
        m_rest = before;
        T parsed{};
        if (!number(parsed))
            return false;
        value = parsed;
        return true;
    }

    // Only the leading slash is checked here; for an item's two paths, empty, "." and ".." names
    // are refused later by partsOf, through placeOf.
    bool path(std::string &value)
    {
        const std::optional<std::string_view> field = text();
        if (!field || field->empty() || field->front() != '/')
            return false;
        value = std::string(*field);
        return true;
    }

    [[nodiscard]] bool done() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

// Both reportOf and readReport go by this table. A verdict without an entry gets no line in the
// report, and a word must be unique and hold no space, because the reader splits lines at spaces.
constexpr std::pair<Verdict, std::string_view> verdictWords[] = {
    {Verdict::Moved, "moved"},
    {Verdict::Missing, "missing"},
    {Verdict::Changed, "changed"},
    {Verdict::Displaced, "displaced"},
    {Verdict::LinkedFolder, "linked-folder"},
    {Verdict::OtherDevice, "other-device"},
    {Verdict::OutsideRoot, "outside-root"},
    {Verdict::RootChanged, "root-changed"},
    {Verdict::TrashUnusable, "trash-unusable"},
    {Verdict::Failed, "failed"},
    {Verdict::NotRun, "not-run"},
    {Verdict::NotAllowed, "not-allowed"},
    {Verdict::NotReadable, "not-readable"},
    {Verdict::OtherAccount, "other-account"},
    {Verdict::OthersMayWrite, "others-may-write"},
    {Verdict::LockedIn, "locked-in"},
    {Verdict::HoldsMount, "holds-mount"},
    {Verdict::HeldBack, "held-back"},
    {Verdict::TooDeep, "too-deep"},
    {Verdict::TooMany, "too-many"},
    {Verdict::TrashBusy, "trash-busy"},
};

// Said after a Moved unit's line when its service was left as it is.
constexpr std::string_view unitFileRemainsWord = "unit-file-remains";

} // namespace

// The order of the fields is the whole format: seven for the head, then ten for each item, so two
// items make 27 fields. decode must read them in the same order, and a change to either needs a
// new `magic`.
std::string encode(const Request &request)
{
    std::string out;
    putText(out, magic);
    putNumber(out, request.uid);
    putText(out, request.trash);
    putNumber(out, request.trashIdentity.dev);
    putNumber(out, request.trashIdentity.ino);
    putNumber(out, int(request.allOrNone));
    putNumber(out, request.items.size());
    for (const Item &item : request.items) {
        putText(out, item.root);
        if (item.rootIdentity) {
            putNumber(out, item.rootIdentity->dev);
            putNumber(out, item.rootIdentity->ino);
        } else {
            // Two empty fields stand for no identity, which keeps every item at ten fields.
            putText(out, {});
            putText(out, {});
        }
        putText(out, item.path);
        putNumber(out, item.seen.kind);
        putNumber(out, item.seen.dev);
        putNumber(out, item.seen.ino);
        putNumber(out, item.seen.size);
        putNumber(out, item.seen.modified.tv_sec);
        putNumber(out, item.seen.modified.tv_nsec);
    }
    return out;
}

std::optional<Request> decode(std::string_view input)
{
    if (input.size() > maxInput)
        return std::nullopt;
    Fields fields(input);
    Request request;
    std::size_t count = 0;
    unsigned allOrNone = 0;
    // Each call takes the next field, so the order of these tests is the order of reading, and the
    // first failure ends it. `count` is held to maxItems before it sizes the reserve below.
    if (fields.text() != magic || !fields.number(request.uid) || !fields.path(request.trash)
        || !fields.number(request.trashIdentity.dev) || !fields.number(request.trashIdentity.ino)
        || !fields.number(allOrNone) || allOrNone > 1 || !fields.number(count) || count > maxItems)
        return std::nullopt;
    request.allOrNone = allOrNone == 1;
    request.items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Item item;
        std::optional<dev_t> rootDev;
        std::optional<ino_t> rootIno;
        // A folder's identity is both numbers or neither; one without the other refuses the whole
        // list, as does any other bad field.
        if (!fields.path(item.root) || !fields.optionalNumber(rootDev) || !fields.optionalNumber(rootIno)
            || rootDev.has_value() != rootIno.has_value() || !fields.path(item.path) || !fields.number(item.seen.kind)
            || !fields.number(item.seen.dev) || !fields.number(item.seen.ino) || !fields.number(item.seen.size)
            || !fields.number(item.seen.modified.tv_sec) || !fields.number(item.seen.modified.tv_nsec))
            return std::nullopt;
        if (rootDev)
            item.rootIdentity = FolderIdentity{*rootDev, *rootIno};
        request.items.push_back(std::move(item));
    }
    // Anything left over means the count and the items disagree, so nothing of the list is used.
    if (!fields.done())
        return std::nullopt;
    return request;
}

// Each outcome is told by its position in the list, so a third item that failed with error 13
// gives "2 failed 13".
std::string reportOf(const std::vector<Outcome> &outcomes)
{
    std::string out;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        for (const auto &[verdict, word] : verdictWords) {
            if (verdict == outcomes[i].verdict) {
                out += std::to_string(i) + ' ' + std::string(word) + ' ' + std::to_string(outcomes[i].error);
                if (outcomes[i].unitFileRemains)
                    out += ' ' + std::string(unitFileRemainsWord);
                out += '\n';
                break;
            }
        }
    }
    return out;
}

// The result always has `count` entries. A line that cannot be understood is skipped without
// spoiling the others, its entry staying as default-constructed, and a later line for the same
// index replaces an earlier one.
std::vector<Outcome> readReport(std::string_view report, std::size_t count)
{
    std::vector<Outcome> outcomes(count);
    while (!report.empty()) {
        const std::size_t end = report.find('\n');
        std::string_view line = report.substr(0, end);
        // A last line without its newline is still read, and emptying `report` then ends the loop.
        report = end == std::string_view::npos ? std::string_view() : report.substr(end + 1);
        std::vector<std::string_view> fields;
        for (std::size_t space; (space = line.find(' ')) != std::string_view::npos; line.remove_prefix(space + 1))
            fields.push_back(line.substr(0, space));
        // What follows the last space is the final field, so a line without spaces, even an empty
        // one, has one field and is skipped below.
        fields.push_back(line);
        if (fields.size() < 3 || fields.size() > 4 || (fields.size() == 4 && fields[3] != unitFileRemainsWord))
            continue;
        std::size_t index = 0;
        int error = 0;
        const std::string_view indexText = fields[0];
        const std::string_view errorText = fields[2];
        // The bound on `index` keeps a report that names more items than were asked about from
        // writing past the end of `outcomes`.
        if (std::from_chars(indexText.data(), indexText.data() + indexText.size(), index).ec != std::errc()
            || std::from_chars(errorText.data(), errorText.data() + errorText.size(), error).ec != std::errc()
            || index >= count)
            continue;
        // An unknown word matches nothing and leaves the entry as it was.
        for (const auto &[verdict, known] : verdictWords)
            if (known == fields[1])
                outcomes[index] = {verdict, error, fields.size() == 4};
    }
    return outcomes;
}

} // namespace AdminMover
