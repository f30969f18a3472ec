// The remote handlers in the order the entry offers a subcommand to them.
#include "remotesubcommands.h"

extern "C" const RemoteToskelCommandFn remoteToskelCommandTable[] = {
    RemoteToskelGetconfig,
    RemoteToskelConfig,
    RemoteToskelGetsel,
    RemoteToskelGetqellog,
    RemoteToskelGettracelog,
    RemoteToskelSslcertupload,
    RemoteToskelSslcertdownload,
    RemoteToskelSslkeyupload,
    RemoteToskelSslcsrgen,
    RemoteToskelEdid,
    RemoteToskelFwupdate,
    RemoteToskelBootblock,
    RemoteToskelUsercertupload,
    RemoteToskelKrbkeytabupload,
    RemoteToskelPKSSHAuthKeyFileUpload,
    RemoteToskelTestKmsConnectivity,
    RemoteToskelSslCertReset,
    nullptr,
};
