#include "host/key_script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

enum class Action { down, up, tap, bad };

struct ActionName {
    const char* name;
    Action action;
};

constexpr ActionName kActions[] = {
    {"down", Action::down},
    {"up", Action::up},
    {"tap", Action::tap},
};

Action action_by_name(const std::string& word) {
    for (const ActionName& a : kActions) {
        if (word == a.name) return a.action;
    }
    return Action::bad;
}

// Milliseconds as plain decimal digits; the limit keeps the microsecond
// sum of a tap far from overflow.
bool parse_ms(const std::string& word, uint64_t* ms) {
    constexpr uint64_t kMaxMs = 1000ull * 1000 * 1000 * 1000;
    if (word.empty() || word.size() > 13) return false;
    uint64_t v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > kMaxMs) return false;
    *ms = v;
    return true;
}

std::string strip_comment(const std::string& line) {
    size_t hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

// One line; true with nothing added for a blank or comment line.
bool parse_line(const std::string& raw, std::vector<HostKeyEvent>* events, std::string* what) {
    std::istringstream words(strip_comment(raw));
    std::string time_word, action_word, key_word, extra;
    if (!(words >> time_word)) return true;
    if (!(words >> action_word) || !(words >> key_word)) {
        *what = "expected '<milliseconds> <down|up|tap> <key>'";
        return false;
    }
    if (words >> extra) {
        *what = "unexpected '" + extra + "' after the key name";
        return false;
    }
    uint64_t ms = 0;
    if (!parse_ms(time_word, &ms)) {
        *what = "bad time '" + time_word + "' (milliseconds, a whole number)";
        return false;
    }
    Action action = action_by_name(action_word);
    if (action == Action::bad) {
        *what = "bad action '" + action_word + "' (down, up or tap)";
        return false;
    }
    HostKey key{};
    if (!host_key_by_name(key_word.c_str(), &key)) {
        *what = "unknown key '" + key_word + "'";
        return false;
    }
    uint64_t at_us = ms * 1000;
    if (action == Action::tap) {
        events->push_back({at_us, key, true});
        events->push_back({at_us + uint64_t(HOST_TAP_MS) * 1000, key, false});
    } else {
        events->push_back({at_us, key, action == Action::down});
    }
    return true;
}

}  // namespace

bool host_key_script_parse(std::istream& in, const std::string& name,
                           std::vector<HostKeyEvent>* events, std::string* error) {
    std::vector<HostKeyEvent> parsed;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string what;
        if (!parse_line(line, &parsed, &what)) {
            *error = name + ":" + std::to_string(number) + ": " + what;
            return false;
        }
    }
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const HostKeyEvent& a, const HostKeyEvent& b) { return a.at_us < b.at_us; });
    *events = std::move(parsed);
    return true;
}

bool host_key_script_load(const std::string& path, std::vector<HostKeyEvent>* events,
                          std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot open the key script";
        return false;
    }
    return host_key_script_parse(in, path, events, error);
}

void host_key_script_send(const std::vector<HostKeyEvent>& events) {
    for (const HostKeyEvent& e : events) host_key_send(e.key, e.down, e.at_us);
}
