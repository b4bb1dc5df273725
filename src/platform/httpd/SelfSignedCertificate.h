// SelfSignedCertificate: the TLS certificate and key of the home-network page, made once with OpenSSL and
// kept in a folder of the data folder (the key readable by its owner only).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace plat {

struct TlsFiles {
    std::filesystem::path certificate;  // PEM, mode 0644
    std::filesystem::path key;          // PEM, mode 0600
    // The certificate's SHA-256 fingerprint as "AB:CD:…" (32 pairs), for the parent to compare.
    std::string fingerprint;
};

class SelfSignedCertificate {
public:
    static constexpr const char* CERTIFICATE_FILE = "certificate.pem";
    static constexpr const char* KEY_FILE = "key.pem";
    static constexpr int VALID_DAYS = 3650;

    // The files in `folder`: kept when both read back as a matching pair (the key's mode is brought back
    // to 0600 if it was widened), else a new P-256 key and certificate for `commonName` replace them.
    // Nothing when the folder cannot be written or OpenSSL fails.
    static std::optional<TlsFiles> Ensure(const std::filesystem::path& folder,
                                          const std::string& commonName = "Tavolin");
    // The fingerprint of the PEM certificate in `file`; empty when it cannot be read.
    static std::string FingerprintOf(const std::filesystem::path& file);
};

}  // namespace plat
