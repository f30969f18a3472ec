// Switch table built from the argument vector, and host[:port] splitting.
#pragma once
#include <list>
#include <map>
#include <string>

namespace pondra {

class BrnkCmdParam {
public:
    std::list<std::string> values;
};

class BrnkCommandLine {
public:
    BrnkCommandLine() = default;
    virtual ~BrnkCommandLine() = default;
    int SplitLine(int argc, const char *const *argv);
    static bool IsSwitch(const char *text);
    bool HasSwitch(const char *sw) const;
    int GetArgumentCount(const char *sw) const;
    std::string GetArgument(const char *sw, int index) const;
    std::string GetSafeArgument(const char *sw, int index, const char *fallback) const;
    static std::string GetServerName(const std::string &address);
    static int GetServerPort(const std::string &address);

private:
    std::map<std::string, BrnkCmdParam> table_;
};

} // namespace pondra
