// Command table of the test utility.
#include "quillet.h"
#include "da.h"
#include "objdump.h"
#include "txttree.h"

const VnCmdUtilityInfo gVnCmdUtilityInfo = {"Unified Test Utility", "8.2.0 (BLD_1739)"};

static CDTEntry cdt[] = {
    {"oidview", CMDOIDView},
    {"listchildoid", CMDListChildOID},
    {"listparentoid", CMDListParentOID},
    {"datest", CMDDATest},
    {"daconftest", CMDDAConfTest},
    {"ndxtest", CMDNDXTest},
    {"smilgetobjtimingtest", CMDSMILGetObjTimingTest},
    {"smgetdnssuffixname", CMDSMGetDNSSuffixName},
    {"smgetinetaddrlist", CMDSMGetInetAddrList},
    {"smgetipaddrlist", CMDSMGetIPAddrList},
    {"smgetiphostname", CMDSMGetIPHostName},
    {"sminetaddrutf8tonet", CMDSMInetAddrUTF8ToNetwork},
    {"sminetaddrnettoutf8", CMDSMInetAddrNetworkToUTF8},
    {"smipaddrasciitonet", CMDSMIPAddrASCIIToNetwork},
    {"smipaddrnettoascii", CMDSMIPAddrNetworkToASCII},
    {"smosshutdown", CMDSMOSShutdown},
    {"smucs2getiphostname", CMDSMUCS2GetIPHostName},
    {"steventlistener", CMDSTEventListener},
    {"streqstresstest", CMDSTReqStressTest},
    {"streqsegfault", CMDSTReqSegFault},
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
