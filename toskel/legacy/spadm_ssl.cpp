// Legacy certificate and CSR commands: certificate download and upload, CSR
// generation and download, each with the retries the controller may need.
#include "osservices.h"
#include "spadm_cmdtable.h"
#include "w3getopt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>

namespace {

const int kRetryWaitSeconds = 3;
const int kCsrPollSeconds = 20;
const int kCsrPolls = 12;
const int kDownloadTries = 5;
const int kUploadRetries = 5;
const int kUploadSends = 6;
const size_t kFileNameMax = SPADM_LOGFILE_SIZE - 1;
const uint32_t kCsrInProgress = 0x40040006u;
const char kWipe40[] = "\r                                        \r";
const char kWipe49[] = "\r                                                 \r";

// Steps 1 and 2 shared by the three commands; 0 or 255 after the message.
int CommonStart() {
    if (g_bRemote && (card_type & CARD_TIRN4) == 0 && g_spadmTransportType != TIRN_TRANSPORT_TYPE_XML) {
        spadm_msg(SPADM_MSG_ERROR, "ERROR: Specified command is not supported remotely with target \nQEL "
                                   "configuration\n");
        return 255;
    }
    if ((card_type & CARD_TIRN4) == 0 && verifyQelFwVer("2.0") != 0) {
        return 255;
    }
    return 0;
}

int SetFileName(const char *value, std::string *name) {
    if (std::strlen(value) > kFileNameMax) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: filename too long\n", g_hdr);
        return 255;
    }
    *name = value;
    return 0;
}

// Options "t:f:" of the certificate commands into the text and the name.
int CertOptions(int argc, char **argv, std::string *text, std::string *name) {
    w3::optind = 1;
    int c;
    while ((c = w3getopt(argc, argv, "t:f:")) != -1) {
        if (c == 't') {
            long type = std::strtol(w3::optarg, nullptr, 0);
            if (type != 1 && type != 2) {
                spadm_msg(SPADM_MSG_ERROR, "%s ERROR: invalid certificate type\n", g_hdr);
                return 255;
            }
            *text += std::string(" -t ") + w3::optarg;
        } else if (c == 'f') {
            if (SetFileName(w3::optarg, name) != 0) {
                return 255;
            }
        } else {
            return 255;
        }
    }
    return 0;
}

// The CSR poll's number: the answer without its last two characters.
uint32_t CsrNumber(const char *answer) {
    std::string text(answer);
    text = text.size() >= 2 ? text.substr(0, text.size() - 2) : std::string();
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 0));
}

} // namespace

int spadm_cmd_sslcertdownload(int argc, char **argv) {
    if (CommonStart() != 0) {
        return 255;
    }
    std::string text = "sslcertget ", name = "sslcert";
    if (CertOptions(argc, argv, &text, &name) != 0) {
        return 255;
    }
    std::unique_ptr<char[]> answer = spadmNewAnswer();
    if (!answer) {
        return 255;
    }
    int32_t status = 0;
    int code = send_rec_cmd(text.c_str(), answer.get(), &status);
    if (code != 0) {
        return spadm_tp_err_msg(code);
    }
    if (status == 1) {
        spadm_msg(SPADM_MSG_OUTPUT, "ERROR: SSL certificate download is not supported on the target QEL\n");
        return 1;
    }
    if (status != 0) {
        return spadm_tp_err_msg(status);
    }
    for (int attempt = 1; attempt <= kDownloadTries; ++attempt) {
        spadm_delay(kRetryWaitSeconds);
        code = spadm_getfile(name.c_str(), "sslcert");
        if (code == 0) {
            spadm_msg(SPADM_MSG_OUTPUT, "SSL certificate successfully downloaded from the QEL\n");
            return 0;
        }
    }
    return spadm_tp_err_msg(code);
}

int spadm_cmd_sslcertupload(int argc, char **argv) {
    if (CommonStart() != 0) {
        return 255;
    }
    std::string text = "sslcertdownload ", name = "sslcert";
    if (CertOptions(argc, argv, &text, &name) != 0) {
        return 255;
    }
    // Only a regular file is sent: a device such as /dev/zero would never
    // end and a FIFO could block for ever.
    int fd = OSOpenRegularFile(name.c_str());
    if (fd < 0) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: cannot open ssl certificate file \"%s\"\n", g_hdr, name.c_str());
        return 255;
    }
    close(fd);
    int code = spadm_putfile(name.c_str(), "sslcert");
    for (int retry = 0; code != 0 && retry < kUploadRetries; ++retry) {
        spadm_delay(kRetryWaitSeconds);
        code = spadm_putfile(name.c_str(), "sslcert");
    }
    if (code != 0) {
        return spadm_tp_err_msg(code);
    }
    std::unique_ptr<char[]> answer = spadmNewAnswer();
    if (!answer) {
        return 255;
    }
    int32_t status = 0;
    for (int send = 0; send < kUploadSends; ++send) {
        if (send > 0) {
            spadm_delay(kRetryWaitSeconds);
        }
        std::memset(answer.get(), 0, SPADM_ANSWER_SIZE);
        status = 0;
        code = send_rec_cmd(text.c_str(), answer.get(), &status);
        if (code != 0) {
            return spadm_tp_err_msg(code);
        }
        if (status == 0) {
            spadm_msg(SPADM_MSG_OUTPUT, "SSL certificate successfully uploaded to QEL\n");
            return 0;
        }
    }
    if (answer[0] == '\0') {
        std::snprintf(answer.get(), SPADM_ANSWER_SIZE, "ERROR sending upload request to firmware, rc = %08x\n",
                      static_cast<unsigned>(status));
    }
    return spadm_cmd_exit_msg(status, answer.get());
}

int spadm_cmd_sslcsrgen(int argc, char **argv) {
    if (CommonStart() != 0) {
        return 255;
    }
    bool generate = false, download = false, nameGiven = false;
    std::string name = "sslcsr";
    std::unique_ptr<char[]> answer = spadmNewAnswer();
    if (!answer) {
        return 255;
    }
    w3::optind = 1;
    int c;
    while ((c = w3getopt(argc, argv, "gsuf:")) != -1) {
        if (c == 'g') {
            generate = true;
        } else if (c == 'u') {
            download = true;
        } else if (c == 'f') {
            if (SetFileName(w3::optarg, &name) != 0) {
                return 255;
            }
            nameGiven = true;
        } else if (c == 's') {
            int32_t status = 0;
            int code = send_rec_cmd("sslcsrgen -s", answer.get(), &status);
            if (code != 0) {
                return spadm_tp_err_msg(code);
            }
            return spadm_cmd_exit_msg(status, (status != 0 && answer[0] == '\0') ? "ERROR" : answer.get());
        } else {
            return 255;
        }
    }
    if (!generate && !download) {
        generate = download = true;
    }
    if (nameGiven && !download) {
        spadm_msg(SPADM_MSG_ERROR, "%s ERROR: -f opts without -u opts\n", argv[0]);
        return 255;
    }
    if (generate) {
        spadm_msg(SPADM_MSG_OUTPUT, "Generating CSR, please wait...");
        int32_t status = 0;
        int code = send_rec_cmd("sslcsrgen -g", answer.get(), &status);
        if (code != 0 || status != 0) {
            spadm_msg(SPADM_MSG_OUTPUT, "%s", kWipe40);
            char text[320] = "";
            pLibqel->tirnGetErrorMessage(code != 0 ? code : status, text, sizeof(text));
            spadm_msg(SPADM_MSG_ERROR, "%s", text);
            spadm_msg(SPADM_MSG_ERROR, "\n");
            return 255;
        }
        uint32_t remembered = 0;
        int lastCode = 0;
        bool done = false;
        for (int poll = 0; poll < kCsrPolls && !done; ++poll) {
            std::memset(answer.get(), 0, SPADM_ANSWER_SIZE);
            status = 0;
            lastCode = send_rec_cmd("sslcsrgen -s", answer.get(), &status);
            if (lastCode == 0 && status == 0) {
                uint32_t number = CsrNumber(answer.get());
                if (number == 0) {
                    done = true;
                    break;
                }
                remembered = number;
            }
            spadm_delay(kCsrPollSeconds);
        }
        spadm_msg(SPADM_MSG_OUTPUT, "%s", kWipe40);
        if (!done) {
            if (lastCode != 0) {
                return spadm_tp_err_msg(lastCode);
            }
            if (remembered != 0) {
                spadm_msg(SPADM_MSG_ERROR, "%s ERROR: SSL CSR generation failed, status = %08x\n", g_hdr, remembered);
                return 255;
            }
        }
    }
    if (download) {
        if (!generate) {
            int32_t status = 0;
            int code = send_rec_cmd("sslcsrgen -s", answer.get(), &status);
            if (code != 0) {
                return spadm_tp_err_msg(code);
            }
            if (status != 0) {
                return spadm_cmd_exit_msg(status, answer[0] == '\0' ? "ERROR" : answer.get());
            }
            uint32_t number = CsrNumber(answer.get());
            if (number == kCsrInProgress) {
                spadm_msg(SPADM_MSG_ERROR, "%s ERROR: ssl CSR generation in progress, rc = %08x\n", g_hdr, number);
                return 255;
            }
            if (number != 0) {
                spadm_msg(SPADM_MSG_ERROR, "%s ERROR: ssl CSR download failed, rc = %08x\n", g_hdr, number);
                return 255;
            }
        }
        spadm_msg(SPADM_MSG_OUTPUT, "Downloading CSR from QEL, please wait...");
        int code = pLibqel->tirnGetFile(g_kvoType, name.c_str(), "sslcsr");
        spadm_msg(SPADM_MSG_OUTPUT, "%s", kWipe49);
        if (code != 0) {
            return spadm_tp_err_msg(code);
        }
    }
    if (generate && download) {
        spadm_msg(SPADM_MSG_OUTPUT, "SSL CSR successfully generated and downloaded from QEL\n");
    } else if (generate) {
        spadm_msg(SPADM_MSG_OUTPUT, "SSL CSR successfully generated\n");
    } else {
        spadm_msg(SPADM_MSG_OUTPUT, "SSL CSR successfully downloaded from QEL\n");
    }
    return 0;
}
