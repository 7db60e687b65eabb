#include "engine/order/name_dates.h"

#include <cctype>
#include <string>

namespace quillomate {
namespace {

// A name's form: literal characters (letters compared without regard to
// case) and fields in braces, a letter a digit: {YYYY} the year, {MM}
// month, {DD} day, {hh} hour, {mm} minute, {ss} second, {fff} milliseconds,
// {nnnn} a counter.
struct NameForm {
    const char* form;
    bool utc = false;
};

constexpr NameForm kForms[] = {
    {"Screenshot_{YYYY}{MM}{DD}-{hh}{mm}{ss}"},
    {"Screenshot_{YYYY}-{MM}-{DD}-{hh}-{mm}-{ss}"},
    {"Screenshot {YYYY}-{MM}-{DD} at {hh}.{mm}.{ss}"},
    {"Screenshot from {YYYY}-{MM}-{DD} {hh}-{mm}-{ss}"},
    {"IMG_{YYYY}{MM}{DD}_{hh}{mm}{ss}"},
    {"VID_{YYYY}{MM}{DD}_{hh}{mm}{ss}"},
    {"PXL_{YYYY}{MM}{DD}_{hh}{mm}{ss}{fff}", true},
    {"WhatsApp Image {YYYY}-{MM}-{DD} at {hh}.{mm}.{ss}"},
    {"WhatsApp Video {YYYY}-{MM}-{DD} at {hh}.{mm}.{ss}"},
    {"IMG-{YYYY}{MM}{DD}-WA{nnnn}"},
    {"VID-{YYYY}{MM}{DD}-WA{nnnn}"},
    {"signal-{YYYY}-{MM}-{DD}-{hh}{mm}{ss}"},
    {"{YYYY}{MM}{DD}_{hh}{mm}{ss}"},
    {"{YYYY}-{MM}-{DD} {hh}.{mm}.{ss}"},
};

struct Fields {
    int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
    int milliseconds = 0, counter = -1;
};

int* FieldOf(Fields& fields, char letter) {
    switch (letter) {
        case 'Y':
            return &fields.year;
        case 'M':
            return &fields.month;
        case 'D':
            return &fields.day;
        case 'h':
            return &fields.hour;
        case 'm':
            return &fields.minute;
        case 's':
            return &fields.second;
        case 'f':
            return &fields.milliseconds;
        default:
            return &fields.counter;
    }
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// `name` read against `form`; false where it does not follow it, or where
// more digits follow the form's last field.
bool Match(std::string_view name, std::string_view form, Fields& fields) {
    fields = Fields{};
    std::size_t at = 0;
    for (std::size_t f = 0; f < form.size(); ++f) {
        if (form[f] != '{') {
            if (at >= name.size() || std::tolower(static_cast<unsigned char>(name[at])) !=
                                         std::tolower(static_cast<unsigned char>(form[f])))
                return false;
            ++at;
            continue;
        }
        int* field = FieldOf(fields, form[f + 1]);
        int value = 0;
        for (++f; form[f] != '}'; ++f, ++at) {
            if (at >= name.size() || !IsDigit(name[at])) return false;
            value = value * 10 + (name[at] - '0');
        }
        *field = value;
    }
    return at == name.size() || !IsDigit(name[at]);
}

std::string TwoDigits(int value) {
    return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

std::optional<CaptureTime> DateInForms(std::string_view name) {
    for (const NameForm& form : kForms) {
        Fields fields;
        if (!Match(name, form.form, fields)) continue;
        if (fields.year < 1990 || fields.year > 2099) return std::nullopt;
        const bool day_only = fields.hour < 0;
        if (day_only) {
            fields.hour = 12;
            fields.minute = fields.second = 0;
        }
        // The calendar's own check: the 30th of February is no date.
        const std::string text = std::to_string(fields.year) + ":" + TwoDigits(fields.month) + ":" +
                                 TwoDigits(fields.day) + " " + TwoDigits(fields.hour) + ":" +
                                 TwoDigits(fields.minute) + ":" + TwoDigits(fields.second);
        std::optional<CaptureTime> time = ParseExifDateTime(text, {});
        // A leap second is no time a phone names a file by.
        if (!time || fields.second > 59) return std::nullopt;
        time->nanoseconds = static_cast<std::uint32_t>(fields.milliseconds) * 1'000'000u;
        if (day_only && fields.counter > 0)
            time->nanoseconds = static_cast<std::uint32_t>(fields.counter) * 1'000u;
        if (form.utc) {
            time->utc_offset = 0;
            time->universal = true;
        }
        return time;
    }
    return std::nullopt;
}

}  // namespace

std::optional<CaptureTime> DateInName(std::string_view name) {
    if (std::optional<CaptureTime> time = DateInForms(name)) return time;
    // Numbered already ("0001_IMG_20240714_153004.jpg"): the name after the
    // number, so that a folder renumbered keeps its order.
    std::size_t at = 0;
    while (at < name.size() && IsDigit(name[at])) ++at;
    if (at == 0 || at == name.size() ||
        std::string_view("_- .").find(name[at]) == std::string_view::npos)
        return std::nullopt;
    while (at < name.size() && std::string_view("_- .").find(name[at]) != std::string_view::npos)
        ++at;
    return DateInForms(name.substr(at));
}

}  // namespace quillomate
