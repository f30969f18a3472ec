// The hypervisor host's OS abstraction: maps NVMe adapter names to PCI addresses and reads PCI
// information (device IDs, PCI Express capability, owning driver and its version) from the
// host's listing programs.
#pragma once

#include "../DeviceInterface/NVMeInterface.h"
#include "../NVMeZorv.h"
#include "OSALInt.h"

#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct NVMeAdapterEntry {
    char name[NVME_ZORV_DEVICE_NAME_LEN];
    _NVME_ZORV_BDF bdf;
};
#pragma pack(pop)
static_assert(sizeof(NVMeAdapterEntry) == 13);

constexpr size_t NVME_TEXT_BUFFER_LEN = 1024;
constexpr size_t NVME_CONFIG_SPACE_LEN = 256;
constexpr size_t NVME_PCIE_CAP_LEN = 48;
constexpr uint8_t NVME_PCIE_CAP_ID = 0x10;
constexpr int NVME_LOCK_RETRIES = 15;
constexpr unsigned NVME_LOCK_WAIT_SECONDS = 3;
constexpr size_t NVME_ID_TEXT_LEN = 5; // four hexadecimal digits and a terminator

class CVMwareOSAL : public COSALInt {
public:
    CVMwareOSAL();
    ~CVMwareOSAL() override;
    CVMwareOSAL(const CVMwareOSAL &) = delete;
    CVMwareOSAL &operator=(const CVMwareOSAL &) = delete;

    int GetAllConnectedNVMeDevices(std::vector<_NVME_ZORV_BDF> &addresses);
    uint32_t GetDeviceName(const _NVME_ZORV_BDF *address, char *name);
    uint32_t FindBDF(const char *name, _NVME_ZORV_BDF *address);
    uint32_t GetDeviceID(const char *name, char *deviceId, char *subDeviceId);
    static int hex2int(const char *text);
    uint32_t GetDriverInfo(const char *name, _NVME_ZORV_DRIVERINFO *info);
    uint32_t ReadPCIecConfigSpaceRegion(const char *name, uint8_t *buffer);
    uint32_t getPCICapGen(uint8_t capId, uint8_t *out, uint32_t length, const char *name);
    uint32_t getPCIeCapabilityBuffer(const char *name);
    uint32_t getPCIeCapPCIexpDevCap(uint32_t &value) const;
    uint32_t getPCIeCapSupportedLinkSpeed(uint32_t &value) const;
    uint32_t getPCIeCapMaxLinkWidth(uint32_t &value) const;
    uint32_t getPCIeCapCurrentLinkSpeed(uint32_t &value) const;
    uint32_t getPCIeCapNegotiatedLinkWidth(uint32_t &value) const;

    bool IsTableValid() const { return m_tableValid; }
    int GetAdapterCount() const { return m_adapterCount; }
    // Result of fetching the driver's adapter list at construction (0 or NVME_ZORV_NO_ADAPTER_LIST).
    uint32_t GetAdapterListResult() const { return m_listResult; }

private:
    enum class Listing { AdapterLine, ConfigDump, DriverLine };
    // Output of one listing program for the name: adapter and driver lines filtered and cut to
    // 1,023 bytes, the configuration dump whole. 0 or NVME_ZORV_GENERAL_FAILURE.
    uint32_t RunListing(Listing kind, const std::string &name, std::string &text);
    uint32_t ReadFallback(Listing kind, const std::string &name, std::string &text);

    std::vector<NVMeAdapterEntry> m_table;
    bool m_tableValid;
    CNVMeInterface m_interface;
    int m_adapterCount;
    uint8_t m_pcieCap[NVME_PCIE_CAP_LEN];
    int m_lockRetries;
    uint32_t m_listResult;
};
