// Feeds arbitrary bytes as an extended-configuration group image read from the controller: the
// first byte picks the group's layout, the rest is the image the field-descriptor engine unpacks.
// An image the engine accepts is packed again with every field selected, as a write of the
// record that was read would be.
#include <cstdint>
#include <cstring>
#include <vector>

#include "qelext_engine.h"

namespace {
const QelGroupLayout *const kLayouts[] = {
    &kQelIpv6Layout,           &kQelNicLinkSetLayout,   &kQelLanTuneLayout,      &kQelSnmpLayout,
    &kQelDnsDdnsLayout,        &kQelEmailAlertLayout,   &kQelSslCfgLayout,       &kQelSshCfgLayout,
    &kQelTelnetCfgLayout,      &kQelWebServerCfgLayout, &kQelCrCfgLayout,        &kQelVmCfgLayout,
    &kQelInfoLayout,           &kQelFwUpdateLayout,     &kQelSerialShellLayout,  &kQelMiscLayout,
    &kQelOobSecurityLayout,    &kQelActionLayout,       &kQelSessionEntryLayout, &kQelNicTeamingLayout,
    &kQelTimeZoneLayout,       &kQelInitStatusLayout,   &kQelCfgDisableLayout,   &kQelConsredDisableLayout,
    &kQelIPv6ExtLayout,        &kQelIPSecLayout,        &kQelIkeLayout,          &kQelIPv6URLLayout,
    &kQelVMediaSharingLayout,  &kQelRemoteSysLogLayout, &kQelSessionCloseLayout, &kQelPostResultLayout,
    &kQelFwUpdateStatusLayout, &kQelRollbackLayout,     &kQelUserPrivLayout,     &kQelAdCfgLayout,
    &kQelSsadCfgLayout,        &kQelUdCfgLayout,        &kQelSmartCardCfgLayout, &kQelLDAPCfgLayout,
    &kQelLDAPRoleGroupLayout,  &kQelAdSrvLookUpLayout,
};
constexpr size_t kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 65536)
        return 0;
    const QelGroupLayout &layout = *kLayouts[data[0] % kLayoutCount];
    std::vector<uint8_t> image(data + 1, data + size);
    // The record is allocated at its own size (rounded up to whole alignment units), so a field
    // the table places outside it shows.
    std::vector<max_align_t> storage((layout.recordBytes + sizeof(max_align_t) - 1) / sizeof(max_align_t));
    void *record = storage.data();
    memset(record, 0, layout.recordBytes);
    uint16_t consumed = 0;
    uint8_t fields = 0;
    if (QelExtUnpack(layout, image.data(), static_cast<uint16_t>(image.size()), record, &consumed, &fields) != 0)
        return 0;
    if (layout.writeFields != nullptr) {
        std::vector<uint8_t> out(layout.imageSize ? layout.imageSize : 1);
        uint16_t length = 0;
        QelExtPack(layout, record, 0xFFFF, out.data(), static_cast<uint16_t>(out.size()), &length);
    }
    return 0;
}
