// Command table of the test utility.
#include "quillet.h"

const VnCmdUtilityInfo gVnCmdUtilityInfo = {"Unified Test Utility", "8.2.0 (BLD_1739)"};

static CDTEntry cdt[] = {
    {"oidview", CMDNotAvailable},
    {"listchildoid", CMDNotAvailable},
    {"listparentoid", CMDNotAvailable},
    {"datest", CMDNotAvailable},
    {"daconftest", CMDNotAvailable},
    {"ndxtest", CMDNotAvailable},
    {"smilgetobjtimingtest", CMDNotAvailable},
    {"smgetdnssuffixname", CMDNotAvailable},
    {"smgetinetaddrlist", CMDNotAvailable},
    {"smgetipaddrlist", CMDNotAvailable},
    {"smgetiphostname", CMDNotAvailable},
    {"sminetaddrutf8tonet", CMDNotAvailable},
    {"sminetaddrnettoutf8", CMDNotAvailable},
    {"smipaddrasciitonet", CMDNotAvailable},
    {"smipaddrnettoascii", CMDNotAvailable},
    {"smosshutdown", CMDSMOSShutdown},
    {"smucs2getiphostname", CMDNotAvailable},
    {"steventlistener", CMDNotAvailable},
    {"streqstresstest", CMDNotAvailable},
    {"streqsegfault", CMDNotAvailable},
    {"suptmemorytest", CMDSuptMemoryTest},
    {"suptmtxcreate", CMDSuptMtxCreate},
    {"suptmtxopen", CMDSuptMtxOpen},
    {"suptmtxtest", CMDSuptMTXTest},
    {"suptglbsmptest", CMDSuptGlobalSMPTest},
    {"suptsemcreate", CMDSuptSemCreate},
    {"suptsemopen", CMDSuptSemOpen},
    {"suptevttest", CMDSuptEVTTest},
    {"suptthreadtest", CMDSuptThreadTest},
    {"suptthreadsandrtest", CMDSuptThreadStartAndReleaseTest},
    {"suptinilistsections", CMDSuptINIListSections},
    {"suptinilistseckeys", CMDSuptINIListSecKeys},
    {"suptinitest", CMDSuptINITest},
    {"suptsdotest", CMDSuptSDOTest},
    {"suptgetpathtest", CMDSuptGetPathTest},
    {"suptxmllogtest", CMDSuptXMLLogTest},
    {"suptxmlbuftest", CMDSuptXMLBufTest},
    {"suptxltapitest", CMDSuptXLTConvertTest},
    {"suptthreadyield", CMDSuptThreadYield},
    {"supthashid", CMDSuptHashID},
    {"suptrwltest", CMDSuptRWLTest},
    {"suptlibtest", CMDSuptLibTest},
    {"suptflibtest", CMDSuptFLibTest},
    {"datatypeinfo", CMDDataTypeInfo},
    {"sysdebugset", CMDSysDebugSet},
    {"svclibtest", CMDSvcLibTest},
    {"dirlist", CMDDirList},
};

CDTEntry *NVPCmdGetCDT(u32 *count) {
    if (count != nullptr)
        *count = sizeof cdt / sizeof cdt[0];
    return cdt;
}
