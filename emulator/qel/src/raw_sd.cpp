// The SD card's requests (NetFn 0x30, command 0xA4, sub-command in data byte
// 0) that carry state: the card's partition labels and its boot partition.
// Every other sub-command is left to the fixed answers.
#include "qel_emulator.h"

#include <sstream>

namespace qelemu {

namespace {

constexpr uint8_t CC_OK = 0x00;
constexpr uint8_t CC_LENGTH = 0xC7;

constexpr uint8_t SD_OK = 0x00;
constexpr uint8_t SD_NO_PARTITION = 0x08; // "Partition does not exist."

constexpr size_t kLabelSize = 6;
constexpr size_t kMaxLabels = 16;

const char kLabelsKey[] = "sd.labels";        // labels separated by commas
const char kBootLabelKey[] = "sd.boot.label"; // absent: no boot partition
const char kBootOnceKey[] = "sd.boot.once";

// A label as the card keeps it: 1 to 6 printable characters, no comma.
bool ValidLabel(const std::string &label) {
    if (label.empty() || label.size() > kLabelSize)
        return false;
    for (char ch : label)
        if (ch <= ' ' || ch > '~' || ch == ',')
            return false;
    return true;
}

// The 6 label bytes of a request without the NUL padding.
std::string LabelOf(const Bytes &d, size_t at) {
    std::string label(d.begin() + static_cast<long>(at), d.begin() + static_cast<long>(at + kLabelSize));
    while (!label.empty() && label.back() == '\0')
        label.pop_back();
    return label;
}

bool HoldsLabel(const Store &s, const std::string &label) {
    if (!ValidLabel(label))
        return false;
    for (const std::string &l : SdCardLabels(s))
        if (l == label)
            return true;
    return false;
}

// Sub-command 0x14: set the boot partition, or clear it with all data bytes zero.
uint8_t SetBootPartition(Store &s, const Bytes &d, Bytes &out) {
    if (d.size() < 3 + kLabelSize)
        return CC_LENGTH;
    bool allZero = true;
    for (size_t i = 1; i < d.size(); ++i)
        allZero = allZero && d[i] == 0;
    if (allZero) {
        s.erase(kBootLabelKey);
        s.erase(kBootOnceKey);
        out = {SD_OK};
        return CC_OK;
    }
    const std::string label = LabelOf(d, 3);
    if (!HoldsLabel(s, label)) {
        out = {SD_NO_PARTITION};
        return CC_OK;
    }
    s.setText(kBootLabelKey, label);
    s.setNum(kBootOnceKey, d[2]);
    out = {SD_OK};
    return CC_OK;
}

// Sub-command 0x15: the boot partition's boot-once value and label.
uint8_t GetBootPartition(const Store &s, Bytes &out) {
    out.assign(2 + kLabelSize, 0);
    if (!s.has(kBootLabelKey)) {
        out[0] = SD_NO_PARTITION;
        return CC_OK;
    }
    const std::string label = s.text(kBootLabelKey);
    out[1] = static_cast<uint8_t>(s.num(kBootOnceKey));
    for (size_t i = 0; i < label.size() && i < kLabelSize; ++i)
        out[2 + i] = static_cast<uint8_t>(label[i]);
    return CC_OK;
}

} // namespace

std::vector<std::string> SdCardLabels(const Store &s) {
    std::vector<std::string> labels;
    std::stringstream in(s.text(kLabelsKey));
    std::string label;
    while (std::getline(in, label, ','))
        if (!label.empty())
            labels.push_back(label);
    return labels;
}

bool SdCardRequest(Store &s, const Bytes &d, uint8_t &cc, Bytes &out) {
    if (d.empty())
        return false;
    switch (d[0]) {
    case 0x14:
        cc = SetBootPartition(s, d, out);
        return true;
    case 0x15:
        cc = GetBootPartition(s, out);
        return true;
    default:
        return false;
    }
}

int SdCardTool(Store &s, const std::vector<std::string> &a, std::string &out) {
    const char *usage = "usage: sd labels [LABEL...] | sd boot [clear | LABEL [ONCE]]";
    std::string sub = a.size() > 1 ? a[1] : "";
    if (sub == "labels") {
        if (a.size() == 2) {
            for (const std::string &l : SdCardLabels(s))
                out += l + "\n";
            return 0;
        }
        if (a.size() - 2 > kMaxLabels) {
            out = "the card holds at most " + std::to_string(kMaxLabels) + " partitions";
            return 1;
        }
        std::string list;
        for (size_t i = 2; i < a.size(); ++i) {
            if (!ValidLabel(a[i])) {
                out = "bad label " + a[i] + " (1 to 6 printable characters, no comma)";
                return 1;
            }
            list += (list.empty() ? "" : ",") + a[i];
        }
        s.setText(kLabelsKey, list);
        // a boot partition whose label the card no longer holds is gone
        if (s.has(kBootLabelKey) && !HoldsLabel(s, s.text(kBootLabelKey))) {
            s.erase(kBootLabelKey);
            s.erase(kBootOnceKey);
        }
        return 0;
    }
    if (sub == "boot") {
        if (a.size() == 2) {
            out = s.has(kBootLabelKey) ? s.text(kBootLabelKey) + " once=" + std::to_string(s.num(kBootOnceKey)) + "\n"
                                       : "none\n";
            return 0;
        }
        if (a.size() == 3 && a[2] == "clear") {
            s.erase(kBootLabelKey);
            s.erase(kBootOnceKey);
            return 0;
        }
        uint64_t once = 0;
        if (a.size() > 4 || (a.size() == 4 && (!ParseNumber(a[3], once) || once > 0xFF))) {
            out = usage;
            return 1;
        }
        if (!HoldsLabel(s, a[2])) {
            out = "the card holds no partition " + a[2];
            return 1;
        }
        s.setText(kBootLabelKey, a[2]);
        s.setNum(kBootOnceKey, static_cast<uint32_t>(once));
        return 0;
    }
    out = usage;
    return 1;
}

} // namespace qelemu
