#include "BrnkCommandLine.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace pondra {

bool BrnkCommandLine::IsSwitch(const char *text) {
    if (!text || strlen(text) < 2 || text[0] != '-')
        return false;
    return !(text[1] >= '0' && text[1] <= '9');
}

int BrnkCommandLine::SplitLine(int argc, const char *const *argv) {
    table_.clear();
    std::string current;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!arg)
            continue;
        if (IsSwitch(arg)) {
            current = arg;
            BrnkCmdParam param;
            if (i + 1 < argc && argv[i + 1] && !IsSwitch(argv[i + 1])) {
                if (*argv[i + 1])
                    param.values.push_back(argv[i + 1]);
                ++i;
            }
            if (table_.find(current) == table_.end())
                table_.emplace(current, std::move(param));
        } else {
            auto it = table_.find(current);
            if (it != table_.end())
                it->second.values.push_back(arg);
        }
    }
    return static_cast<int>(table_.size());
}

bool BrnkCommandLine::HasSwitch(const char *sw) const {
    return sw && table_.count(sw) > 0;
}

int BrnkCommandLine::GetArgumentCount(const char *sw) const {
    if (!sw)
        return -1;
    auto it = table_.find(sw);
    return it == table_.end() ? -1 : static_cast<int>(it->second.values.size());
}

std::string BrnkCommandLine::GetArgument(const char *sw, int index) const {
    if (!sw)
        throw "No such switch";
    auto it = table_.find(sw);
    if (it == table_.end())
        throw "No such switch";
    if (index < 0 || index >= static_cast<int>(it->second.values.size()))
        throw "Index out of range";
    return *std::next(it->second.values.begin(), index);
}

std::string BrnkCommandLine::GetSafeArgument(const char *sw, int index, const char *fallback) const {
    try {
        return GetArgument(sw, index);
    } catch (...) {
        return fallback ? fallback : "";
    }
}

std::string BrnkCommandLine::GetServerName(const std::string &address) {
    if (!address.empty() && address[0] == '[') {
        size_t close = address.find(']');
        if (close == std::string::npos)
            return address;
        return address.substr(1, close - 1);
    }
    size_t colon = address.find(':');
    return colon == std::string::npos ? address : address.substr(0, colon);
}

int BrnkCommandLine::GetServerPort(const std::string &address) {
    try {
        std::string rest;
        if (!address.empty() && address[0] == '[') {
            size_t close = address.find(']');
            if (close == std::string::npos || close + 1 >= address.size() || address[close + 1] != ':')
                return 443;
            rest = address.substr(close + 2);
        } else {
            size_t colon = address.find(':');
            if (colon == std::string::npos)
                return 443;
            rest = address.substr(colon + 1);
        }
        return static_cast<int>(strtol(rest.c_str(), nullptr, 10));
    } catch (...) {
        return 443;
    }
}

} // namespace pondra
