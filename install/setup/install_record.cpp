/*
 * Converts an InstallRecord to and from the JSON text of its file, and stamps records with the
 * current UTC time. RecordText writes the scalar members and the folders compactly, then the files
 * and the ini edits one entry per line. ParseRecord reads that text back and rejects another
 * format number, a missing required key or an unknown state. StateName and StateOf map the states
 * to and from the lowercase words used in the text.
 */
#include "install/setup/install_record.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>

namespace lintara {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kFormat = 1;

InstallRecord::State StateOf(const std::string& name) {
    if (name == "staging") return InstallRecord::State::Staging;
    if (name == "committing") return InstallRecord::State::Committing;
    if (name == "installed") return InstallRecord::State::Installed;
    // The exception is caught by ParseRecord and becomes its reason.
    throw std::invalid_argument("unknown state '" + name + "'");
}

// The civil date of a day counted from 1970-01-01 (proleptic Gregorian).
void CivilFromDays(std::int64_t days, int& year, unsigned& month, unsigned& day) {
    // The days are shifted so that each computed year starts in March, and era counts 400-year
    // cycles of 146097 days. Example: days 0 gives era 4, dayOfEra 135080, yearOfEra 369,
    // dayOfYear 306 and mp 10. That makes day 1, month 1 and year 369 + 1600 + 1, so 1970-01-01.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

} // namespace

std::string_view StateName(InstallRecord::State state) {
    switch (state) {
    case InstallRecord::State::Staging: return "staging";
    case InstallRecord::State::Committing: return "committing";
    case InstallRecord::State::Installed: return "installed";
    }
    // A value outside the enum gives an empty view.
    return {};
}

std::string RecordText(const InstallRecord& record) {
    Json files = Json::array();
    for (const InstallRecord::File& file : record.files) {
        Json entry = {{"path", file.path}, {"size", file.size}, {"sha256", file.sha256}, {"from", file.from}};
        if (!file.staged.empty()) entry["staged"] = file.staged;
        if (!file.backup.empty()) entry["backup"] = file.backup;
        if (file.shared) entry["shared"] = true;
        files.push_back(std::move(entry));
    }
    Json edits = Json::array();
    for (const InstallRecord::IniEdit& edit : record.iniEdits)
        edits.push_back({{"file", edit.file}, {"line", edit.line}, {"edit", edit.edit}, {"undo", edit.undo}});
    // ordered_json keeps the keys in the order written here.
    const Json head = {{"format", kFormat},        {"name", record.name}, {"state", StateName(record.state)},
                       {"run", record.run},        {"time", record.time}, {"sources", record.sources},
                       {"folders", record.folders}};
    // One file a line: a record of thousands of files stays readable and diffable.
    std::string text = head.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The head's closing brace is dropped, so the lists follow as further members and the closing
    // brace is added back at the end.
    text.pop_back();
    const auto list = [&](const char* key, const Json& items) {
        text += ",\n\"" + std::string(key) + "\": [";
        for (std::size_t i = 0; i < items.size(); ++i)
            text += (i == 0 ? "\n  " : ",\n  ") + items[i].dump(-1, ' ', false, Json::error_handler_t::replace);
        // An empty list stays on its key's line as "[]".
        text += items.empty() ? "]" : "\n]";
    };
    list("files", files);
    list("ini_edits", edits);
    return text + "\n}\n";
}

std::optional<InstallRecord> ParseRecord(std::string_view text, std::string* whyNot) {
    try {
        const Json json = Json::parse(text);
        // A record of any other format number is refused rather than guessed at.
        if (json.at("format").get<int>() != kFormat) throw std::invalid_argument("of another format");
        InstallRecord record;
        record.name = json.at("name").get<std::string>();
        record.state = StateOf(json.at("state").get<std::string>());
        record.run = json.at("run").get<std::string>();
        record.time = json.at("time").get<std::string>();
        record.sources = json.at("sources").get<std::vector<std::string>>();
        record.folders = json.at("folders").get<std::vector<std::string>>();
        for (const Json& entry : json.at("files")) {
            InstallRecord::File file;
            file.path = entry.at("path").get<std::string>();
            file.size = entry.at("size").get<std::uint64_t>();
            file.sha256 = entry.at("sha256").get<std::string>();
            // from, staged, backup, shared and line default when absent; RecordText omits an empty
            // staged or backup and a false shared. The other keys are required, and at throws when
            // one is missing.
            file.from = entry.value("from", "");
            file.staged = entry.value("staged", "");
            file.backup = entry.value("backup", "");
            file.shared = entry.value("shared", false);
            record.files.push_back(std::move(file));
        }
        for (const Json& entry : json.at("ini_edits")) {
            InstallRecord::IniEdit edit;
            edit.file = entry.at("file").get<std::string>();
            edit.line = entry.value("line", "");
            edit.edit = entry.at("edit").get<std::string>();
            edit.undo = entry.at("undo").get<std::string>();
            record.iniEdits.push_back(std::move(edit));
        }
        return record;
    } catch (const std::exception& error) {
        if (whyNot) *whyNot = std::string("not a record of an install: ") + error.what();
        return std::nullopt;
    }
}

std::string RecordTimeNow() {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Floor division gives times before 1970 a negative day and keeps inDay in 0 to 86399.
    // Example: 90061 seconds is day 1 with 3661 seconds, written "1970-01-02T01:01:01Z".
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const std::int64_t inDay = seconds - days * 86400;
    int year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", year, month, day, static_cast<int>(inDay / 3600),
                  static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60));
    return text;
}

} // namespace lintara
