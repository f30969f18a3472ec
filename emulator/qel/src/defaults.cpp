// The controller as it leaves the factory: the state written on first use
// and by "qel-emulator reset".
#include "qel_emulator.h"

#include <cstdio>

namespace qelemu {

namespace {

std::string H(std::initializer_list<uint8_t> b) {
    return Hex(Bytes(b));
}

// A string system-info parameter in 16-byte blocks, set selector first:
// block 0 = encoding, length, 14 characters; block k = 16 characters.
void SysInfoString(std::map<std::string, std::string> &kv, unsigned param, const std::string &text) {
    size_t pos = 0;
    for (unsigned set = 0; set == 0 || pos < text.size(); ++set) {
        Bytes b{static_cast<uint8_t>(set)};
        size_t room = 16;
        if (set == 0) {
            b.push_back(0);
            b.push_back(static_cast<uint8_t>(text.size()));
            room = 14;
        }
        for (size_t i = 0; i < room; ++i)
            b.push_back(pos + i < text.size() ? static_cast<uint8_t>(text[pos + i]) : 0);
        pos += room;
        kv["sysinfo." + std::to_string(param) + "." + std::to_string(set) + ".0"] = Hex(b);
    }
}

void FruField(Bytes &area, const std::string &text) {
    area.push_back(static_cast<uint8_t>(0xC0 | text.size()));
    area.insert(area.end(), text.begin(), text.end());
}

Bytes FruProductArea() {
    Bytes a{0x01, 0x00, 0x00};
    FruField(a, "Emulated Systems"); // manufacturer
    FruField(a, "QEL Test Server");  // product name
    FruField(a, "QTS-1");            // part / model number
    FruField(a, "A01");              // version
    FruField(a, "SN0001");           // serial number
    FruField(a, "");                 // asset tag
    FruField(a, "");                 // FRU file id
    a.push_back(0xC1);               // end of fields
    while ((a.size() + 1) % 8 != 0)
        a.push_back(0);
    a.push_back(0); // checksum
    a[1] = static_cast<uint8_t>(a.size() / 8);
    uint8_t sum = 0;
    for (size_t i = 0; i + 1 < a.size(); ++i)
        sum = static_cast<uint8_t>(sum + a[i]);
    a.back() = static_cast<uint8_t>(0x100 - sum);
    return a;
}

std::string Padded(const std::string &text, size_t n) {
    Bytes b(text.begin(), text.end());
    b.resize(n, 0);
    return Hex(b);
}

} // namespace

std::map<std::string, std::string> DefaultState() {
    std::map<std::string, std::string> kv;
    kv["qel.type"] = "0x81";
    kv["bmc.slave"] = "0x20";
    kv["device.id"] = H({0x20, 0x81, 0x01, 0x00, 0x02, 0xBF, 0xA2, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00});
    kv["ipmi.version"] = H({0x02});
    kv["watchdog"] = H({0x44, 0x00, 0x00, 0x00, 0x96, 0x00, 0x96, 0x00});
    kv["chassis.status"] = H({0x01, 0x00, 0x40, 0x00});
    kv["guid"] = H({0x44, 0x45, 0x4c, 0x4c, 0x00, 0x10, 0x20, 0x80, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37});
    kv["sensor.112"] = H({0x00, 0xC0, 0x81, 0x00}); // byte 2 follows qel.type
    kv["sensor.116"] = H({0x00, 0xC0, 0x01, 0x00}); // redundancy
    kv["fru.product"] = Hex(FruProductArea());

    // channels: 1 LAN (802.3), 2 serial; others answer "invalid data field"
    kv["channel.1.info"] = H({0x01, 0x04, 0x01, 0x82, 0xA2, 0x02, 0x00, 0x00, 0x00});
    kv["channel.2.info"] = H({0x02, 0x05, 0x05, 0x41, 0xA2, 0x02, 0x00, 0x00, 0x00});
    for (const char *ch : {"1", "2"})
        for (const char *w : {"nv", "vol"})
            kv[std::string("chanaccess.") + ch + "." + w] = H({0x02, 0x04});

    // LAN parameters (channel 1)
    kv["lan.1.3"] = H({192, 168, 0, 120});
    kv["lan.1.4"] = H({0x01});
    kv["lan.1.5"] = H({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    kv["lan.1.6"] = H({255, 255, 255, 0});
    kv["lan.1.12"] = H({192, 168, 0, 1});
    kv["lan.1.16"] = Padded("public", 18);
    kv["lan.1.17"] = H({0x04});
    for (uint8_t d = 0; d <= 4; ++d) {
        kv["lan.1.18." + std::to_string(d)] = H({d, 0x00, 0x03, 0x03});
        kv["lan.1.19." + std::to_string(d)] = H({d, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    kv["lan.1.20"] = H({0x01, 0x00}); // VLAN ID 1, VLAN off: an ID the settings accept back
    kv["lan.1.21"] = H({0x00});
    kv["kg.1"] = Hex(Bytes(20, 0));
    kv["kg.1.lock"] = "0";

    // serial channel 2: connection mode, messaging settings, terminal mode
    kv["serial.2.3"] = H({0x01});
    kv["serial.2.7"] = H({0x40, 0x09});
    kv["serial.2.29"] = H({0x06, 0x21});

    // serial over LAN
    kv["sol.1.1"] = H({0x01});
    kv["sol.1.2"] = H({0x04});
    kv["sol.1.3"] = H({0x0C, 0x60});
    kv["sol.1.4"] = H({0x07, 0x32});
    kv["sol.1.5"] = H({0x0A});
    kv["sol.1.6"] = H({0x0A});

    // users 1-16: user 2 is the administrator (no password until one is set)
    for (int u = 1; u <= 16; ++u) {
        std::string p = "user." + std::to_string(u);
        kv[p + ".name"] = u == 2 ? "root" : "";
        kv[p + ".password"] = "";
        kv[p + ".pwform"] = "16";
        kv[p + ".enabled"] = u == 2 ? "1" : "0";
        for (const char *ch : {"1", "2"}) {
            kv["useraccess." + std::string(ch) + "." + std::to_string(u)] = u == 2 ? "0x34" : "0x0F";
            kv["payload." + std::string(ch) + "." + std::to_string(u)] = u == 2 ? H({0x02, 0, 0, 0}) : H({0, 0, 0, 0});
        }
    }
    kv["ipmi.session.max"] = "4";
    kv["ipmi.session.active"] = "0";

    // PEF: 39 event filters, 20 alert policies
    kv["pef.1"] = H({0x01});
    kv["pef.2"] = H({0x0F});
    kv["pef.5"] = H({0x27});
    kv["pef.8"] = H({0x14});
    PefFactoryFilters(kv);
    for (uint8_t p = 1; p <= 20; ++p)
        kv["pef.9." + std::to_string(p)] = H({p, 0x18, 0x11, 0x00});
    kv["alert.count"] = "0";

    // SEL (16-byte records) and SDR repository
    kv["sel.time.offset"] = "0";
    kv["sel.nextid"] = "3";
    kv["sel.00001"] =
        H({0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x60, 0x20, 0x00, 0x04, 0x10, 0x72, 0x6F, 0x02, 0xFF, 0xFF});
    kv["sel.00002"] =
        H({0x02, 0x00, 0x02, 0x10, 0x00, 0x00, 0x60, 0x20, 0x00, 0x04, 0x01, 0x0E, 0x01, 0x57, 0x52, 0x5A});
    kv["sdr.nextid"] = "4";
    // full sensor record, temperature 0x0E
    kv["sdr.00001"] = H({0x01, 0x00, 0x51, 0x01, 0x35, 0x20, 0x00, 0x0E, 0x07, 0x01, 0x67, 0x48, 0x01, 0x01, 0x95,
                         0x0A, 0x95, 0x0A, 0x3F, 0x3F, 0x80, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                         0x00, 0x00, 0xCB, 'I',  'n',  'l',  'e',  't',  ' ',  'T',  'e',  'm',  'p'});
    // compact sensor record, power supply 0x72
    kv["sdr.00002"] =
        H({0x02, 0x00, 0x51, 0x02, 0x1E, 0x20, 0x00, 0x72, 0x0A, 0x01, 0x01, 0x08, 0x6F, 0x00, 0x00, 0x00, 0x00, 0x00,
           0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC3, 'P',  'S',  '1'});
    // FRU device locator
    kv["sdr.00003"] = H({0x03, 0x00, 0x51, 0x11, 0x12, 0x20, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                         0x07, 0x01, 0x00, 0xC7, 'S',  'y',  's',  't',  'e',  'm',  ' '});

    // system info parameters: [set][16 bytes] blocks
    SysInfoString(kv, 1, "1.2.3");
    SysInfoString(kv, 2, "emulated-host");
    SysInfoString(kv, 4, "Linux");
    SysInfoString(kv, 0xD1, "Emulated server");
    kv["sysinfo.197.0.0"] = Hex(Bytes{7, 'Q', 'R', 'V', '1', '2', '3', '4'});
    kv["sysinfo.244.0.0"] = H({0x01});
    // IPv6 alert destinations 1-4 (parameter 0xF0, destination as block selector): empty texts
    for (uint8_t d = 1; d <= 4; ++d)
        kv["sysinfo.240.0." + std::to_string(d)] = H({0x00, d, 0x00, 0x03, 0x00, 0x00, 0x00});

    // the maker's requests through QZHIPMCommand
    kv["service.enabled"] = "0";
    kv["service.nextid"] = "1";
    kv["mac.chassis"] = H({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x60});
    kv["mac.list"] =
        H({0x00, 0x00, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x70, 0x10, 0x01, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x71});
    kv["boot.flags"] = H({0x00, 0x00, 0x00, 0x00, 0x00});
    kv["boot.param3"] = "0";
    kv["redundancy.cap"] = "0x07";
    kv["redundancy.policy"] = "1";
    kv["lom.status"] = H({0x01, 0x01});
    kv["nic.selection"] = "1";
    kv["power.cap"] = "400";
    kv["power.cap.max"] = "750";
    kv["power.cap.min"] = "250";
    kv["power.capping"] = "0";
    PowerDefaults(kv);
    SdCardDefaults(kv);

    // objects the firmware's command service answers ("toskel getconfig/config")
    for (int i = 1; i <= 2; ++i) {
        std::string g = "pt.cfgKMSProfile." + std::to_string(i) + ".";
        kv[g + "cfgKMSProfileIPAddress"] = "0.0.0.0";
        kv[g + "cfgKMSProfilePortNumber"] = "5696";
        kv[g + "cfgKMSProfileTimeout"] = "30";
        kv[g + "cfgKMSProfileDeviceGroup"] = "";
    }
    for (const char *o : {"cfgQelSecCsrKeySize=2048", "cfgQelSecCsrCommonName=", "cfgQelSecCsrOrganizationName=",
                          "cfgQelSecCsrOrganizationUnit=", "cfgQelSecCsrLocalityName=", "cfgQelSecCsrStateName=",
                          "cfgQelSecCsrCountryCode=US", "cfgQelSecCsrEmailAddr="}) {
        std::string s(o);
        size_t eq = s.find('=');
        for (const char *i : {"1.", "2."}) // the two CSR data sets
            kv["pt.cfgQelSecurityData." + std::string(i) + s.substr(0, eq)] = s.substr(eq + 1);
    }
    kv["pt.cfgLogging.cfgLoggingSELOEMEventFilterEnable"] = "0";
    kv["pt.cfgLogging.cfgLoggingSELCircularLogging"] = "1";
    kv["pt.cfgServerPower.cfgServerPowerPCIeAllocation"] = "0";

    ExtDefaults(kv);
    return kv;
}

} // namespace qelemu
