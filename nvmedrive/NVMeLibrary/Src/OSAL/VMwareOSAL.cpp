#include "VMwareOSAL.h"

#include "../LogDebug.h"
#include "HostCommand.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

using namespace nvmeosal;

namespace {

// Keeps the part of the text the library reads: at most 1,023 bytes, up to a byte 0xFF.
std::string CapText(std::string text) {
    if (text.size() > NVME_TEXT_BUFFER_LEN - 1)
        text.resize(NVME_TEXT_BUFFER_LEN - 1);
    size_t ff = text.find('\xFF');
    if (ff != std::string::npos)
        text.resize(ff);
    return text;
}

bool LineMatches(const std::string &line, const std::string &name, bool byFirstField) {
    return byFirstField ? FirstField(line) == name : LastField(line) == name;
}

std::string FilterLines(const std::string &out, const std::string &name, bool byFirstField) {
    std::string kept;
    for (const std::string &line : Lines(out))
        if (LineMatches(line, name, byFirstField))
            kept += line + "\n";
    return kept;
}

uint32_t Le32(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

CVMwareOSAL::CVMwareOSAL()
    : m_tableValid(false), m_adapterCount(0), m_pcieCap{}, m_lockRetries(NVME_LOCK_RETRIES), m_listResult(0) {
    m_listResult = m_interface.InitDevNames();
    if (m_listResult != 0)
        return;
    std::vector<char *> names;
    int n = 0;
    m_interface.ExportDeviceList(names, &n);
    if (n == 0)
        return;
    for (char *name : names) {
        // An adapter the driver has not identified has no PCI address: leave it out.
        if (std::strstr(name, "unknown") != nullptr) {
            n--;
        } else {
            _NVME_ZORV_BDF bdf{};
            FindBDF(name, &bdf);
            if (bdf.bus == 0 && bdf.device == 0 && bdf.function == 0) {
                n--;
            } else {
                NVMeAdapterEntry e{};
                std::strncpy(e.name, name, NVME_ZORV_DEVICE_NAME_LEN - 1);
                e.bdf = bdf;
                m_table.push_back(e);
            }
        }
        delete[] name;
    }
    m_tableValid = true;
    m_adapterCount = n;
}

CVMwareOSAL::~CVMwareOSAL() {
    m_tableValid = false;
    m_adapterCount = 0;
}

int CVMwareOSAL::GetAllConnectedNVMeDevices(std::vector<_NVME_ZORV_BDF> &addresses) {
    if (m_tableValid)
        for (auto it = m_table.rbegin(); it != m_table.rend(); ++it)
            addresses.push_back(it->bdf);
    return m_adapterCount;
}

uint32_t CVMwareOSAL::GetDeviceName(const _NVME_ZORV_BDF *address, char *name) {
    if (!m_tableValid || m_table.empty() || !address || !name)
        return NVME_ZORV_NO_ADAPTER_NAME;
    for (const NVMeAdapterEntry &e : m_table)
        if (e.bdf.bus == address->bus && e.bdf.device == address->device && e.bdf.function == address->function) {
            std::memcpy(name, e.name, NVME_ZORV_DEVICE_NAME_LEN);
            name[NVME_ZORV_DEVICE_NAME_LEN - 1] = '\0';
            return 0;
        }
    return NVME_ZORV_NO_ADAPTER_NAME;
}

uint32_t CVMwareOSAL::ReadFallback(Listing kind, const std::string &name, std::string &text) {
    text.clear();
    const std::string dir = PciConfigDir();
    const std::string lock = dir + "/zqpci.lck";
    const char *file = kind == Listing::AdapterLine  ? "/Templspcibdf.txt"
                       : kind == Listing::ConfigDump ? "/Templspciconfig.txt"
                                                     : "/TempDriverVersion.txt";
    m_lockRetries = NVME_LOCK_RETRIES;
    for (; m_lockRetries > 0; m_lockRetries--) {
        int fd = open(lock.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) {
            Sleep(NVME_LOCK_WAIT_SECONDS);
            continue;
        }
        close(fd);
        uint32_t rc = 0;
        std::ifstream in(dir + file, std::ios::binary);
        if (!in) {
            rc = NVME_ZORV_GENERAL_FAILURE;
        } else if (kind == Listing::ConfigDump) {
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            std::string line;
            while (std::getline(in, line)) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (kind == Listing::DriverLine || LastField(line) == name) {
                    text = CapText(line + "\n");
                    break;
                }
            }
        }
        unlink(lock.c_str());
        return rc;
    }
    NVME_TRACE("lock %s not taken", lock.c_str());
    return 0;
}

uint32_t CVMwareOSAL::RunListing(Listing kind, const std::string &name, std::string &text) {
    std::vector<std::string> argv;
    switch (kind) {
    case Listing::AdapterLine:
        argv = {"lspci", "-p"};
        break;
    case Listing::ConfigDump:
        argv = {"lspci", "-d"};
        break;
    case Listing::DriverLine:
        argv = {"esxcli", "software", "vib", "list"};
        break;
    }
    std::string out;
    if (RunListingProgram(argv, out) == kRunNoProcess)
        return ReadFallback(kind, name, text);
    if (kind == Listing::ConfigDump)
        text = std::move(out);
    else
        text = CapText(FilterLines(out, name, kind == Listing::DriverLine));
    return 0;
}

uint32_t CVMwareOSAL::FindBDF(const char *name, _NVME_ZORV_BDF *address) {
    if (!name || !address)
        return NVME_ZORV_GENERAL_FAILURE;
    std::string text;
    uint32_t rc = RunListing(Listing::AdapterLine, name, text);
    if (rc != 0)
        return rc;
    *address = _NVME_ZORV_BDF{};
    size_t c1 = text.find(':');
    if (c1 == std::string::npos)
        return 0;
    address->bus = uint8_t(hex2int(text.substr(c1 + 1, 2).c_str()));
    size_t c2 = text.find(':', c1 + 1);
    if (c2 == std::string::npos)
        return 0;
    address->device = uint8_t(hex2int(text.substr(c2 + 1, 2).c_str()));
    size_t dot = text.find('.', c2 + 1);
    if (dot == std::string::npos)
        return 0;
    address->function = uint8_t(hex2int(text.substr(dot + 1, 1).c_str()));
    return 0;
}

uint32_t CVMwareOSAL::GetDeviceID(const char *name, char *deviceId, char *subDeviceId) {
    if (!name || !deviceId || !subDeviceId)
        return NVME_ZORV_GENERAL_FAILURE;
    std::string text;
    if (RunListing(Listing::AdapterLine, name, text) != 0 || !*name || text.find(name) == std::string::npos)
        return NVME_ZORV_GENERAL_FAILURE;
    int colons = 0;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != ':')
            continue;
        colons++;
        if (colons == 3 || colons == 4) {
            std::string id = text.substr(i + 1, 4);
            char *dst = colons == 3 ? deviceId : subDeviceId;
            std::memcpy(dst, id.c_str(), id.size() + 1);
        }
        if (colons == 4)
            break;
    }
    return 0;
}

int CVMwareOSAL::hex2int(const char *text) {
    if (!text)
        return 0;
    uint32_t value = 0, weight = 1;
    for (size_t i = std::strlen(text); i-- > 0; weight *= 16) {
        int c = std::toupper(static_cast<unsigned char>(text[i]));
        if (c >= '0' && c <= '9')
            value += uint32_t(c - '0') * weight;
        else if (c >= 'A' && c <= 'F')
            value += uint32_t(c - 'A' + 10) * weight;
    }
    return int(value);
}

uint32_t CVMwareOSAL::GetDriverInfo(const char *name, _NVME_ZORV_DRIVERINFO *info) {
    if (!name || !*name || !info)
        return NVME_ZORV_GENERAL_FAILURE;
    std::memset(info->driverName, 0, sizeof info->driverName);
    std::string text;
    if (RunListing(Listing::AdapterLine, name, text) != 0)
        return NVME_ZORV_GENERAL_FAILURE;
    std::string line = Lines(text).empty() ? std::string() : Lines(text).front();
    size_t pos = line.rfind(name);
    if (pos == std::string::npos)
        return NVME_ZORV_GENERAL_FAILURE;
    size_t end = pos;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t'))
        end--;
    size_t begin = end;
    while (begin > 0 && line[begin - 1] != ' ' && line[begin - 1] != '\t')
        begin--;
    if (begin == end)
        return NVME_ZORV_GENERAL_FAILURE;
    std::string driver = line.substr(begin, std::min<size_t>(end - begin, NVME_ZORV_DRIVER_NAME_LEN - 1));
    std::memcpy(info->driverName, driver.c_str(), driver.size() + 1);

    if (RunListing(Listing::DriverLine, driver, text) != 0)
        return NVME_ZORV_GENERAL_FAILURE;
    size_t p = 0;
    while (p < text.size() && text[p] != ' ' && text[p] != '\t' && text[p] != '\n')
        p++;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        p++;
    if (p >= text.size() || text[p] == '\n')
        return NVME_ZORV_GENERAL_FAILURE;
    std::memset(info->driverVersion, 0, NVME_ZORV_DRIVER_VERSION_LEN);
    std::memcpy(info->driverVersion, text.data() + p, std::min<size_t>(NVME_ZORV_DRIVER_VERSION_LEN, text.size() - p));
    return 0;
}

uint32_t CVMwareOSAL::ReadPCIecConfigSpaceRegion(const char *name, uint8_t *buffer) {
    if (!name || !buffer)
        return NVME_ZORV_GENERAL_FAILURE;
    std::string text;
    if (RunListing(Listing::ConfigDump, name, text) != 0)
        return NVME_ZORV_GENERAL_FAILURE;
    std::vector<std::string> lines = Lines(text);
    size_t header = 0;
    while (header < lines.size() && LastField(lines[header]) != name)
        header++;
    if (header == lines.size())
        return NVME_ZORV_GENERAL_FAILURE;
    size_t filled = 0;
    bool lastLineDelivered = false;
    for (size_t row = 1; row <= 16; row++) {
        if (header + row >= lines.size())
            break;
        const std::string &line = lines[header + row];
        bool delivered = false;
        for (size_t pos = 4; pos < line.size() && filled < NVME_CONFIG_SPACE_LEN; pos += 3) {
            buffer[filled++] = uint8_t(hex2int(line.substr(pos, 2).c_str()));
            delivered = true;
        }
        if (row == 16)
            lastLineDelivered = delivered;
    }
    return lastLineDelivered ? 0 : NVME_ZORV_GENERAL_FAILURE;
}

uint32_t CVMwareOSAL::getPCICapGen(uint8_t capId, uint8_t *out, uint32_t length, const char *name) {
    if (length == 0 || !out)
        return NVME_ZORV_NOT_POSSIBLE;
    uint8_t config[NVME_CONFIG_SPACE_LEN] = {};
    uint32_t rc = ReadPCIecConfigSpaceRegion(name, config);
    if (rc != 0)
        return rc;
    size_t offset = config[0x34];
    for (int step = 0; step < 5; step++) {
        if (config[offset] == capId) {
            size_t n = std::min<size_t>(length, NVME_CONFIG_SPACE_LEN - offset);
            std::memcpy(out, config + offset, n);
            return 0;
        }
        offset = offset + 1 < NVME_CONFIG_SPACE_LEN ? config[offset + 1] : 0;
    }
    return NVME_ZORV_NOT_POSSIBLE;
}

uint32_t CVMwareOSAL::getPCIeCapabilityBuffer(const char *name) {
    // A failed refresh must not leave a previous drive's registers behind.
    std::memset(m_pcieCap, 0, sizeof m_pcieCap);
    if (!m_tableValid)
        return NVME_ZORV_NOT_POSSIBLE;
    uint8_t cap[NVME_PCIE_CAP_LEN] = {};
    uint32_t rc = getPCICapGen(NVME_PCIE_CAP_ID, cap, NVME_PCIE_CAP_LEN, name);
    if (rc == 0)
        std::memcpy(m_pcieCap, cap, sizeof cap);
    return rc;
}

uint32_t CVMwareOSAL::getPCIeCapPCIexpDevCap(uint32_t &value) const {
    value = Le32(m_pcieCap + 4);
    return 0;
}
uint32_t CVMwareOSAL::getPCIeCapSupportedLinkSpeed(uint32_t &value) const {
    value = m_pcieCap[12] & 0x0F;
    return 0;
}
uint32_t CVMwareOSAL::getPCIeCapMaxLinkWidth(uint32_t &value) const {
    value = (m_pcieCap[12] >> 4) & 0x0F;
    return 0;
}
uint32_t CVMwareOSAL::getPCIeCapCurrentLinkSpeed(uint32_t &value) const {
    value = m_pcieCap[18] & 0x0F;
    return 0;
}
uint32_t CVMwareOSAL::getPCIeCapNegotiatedLinkWidth(uint32_t &value) const {
    value = (m_pcieCap[18] >> 4) & 0x0F;
    return 0;
}
