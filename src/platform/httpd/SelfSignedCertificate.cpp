// SelfSignedCertificate: key and certificate generation with OpenSSL 3, written through temporary files
// so that a crash never leaves half a pair.
#include "platform/httpd/SelfSignedCertificate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <system_error>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "engine/core/Log.h"

namespace plat {

namespace {

namespace fs = std::filesystem;

// Keeps a TLS key and its self-signed certificate on disk, making a new pair when the stored one
// is unusable. Ensure prepares the folder and tries ReadPair; if that yields nothing, MakePair
// generates both in memory, writes them to ".new" files and renames these into place. The deleters
// here tie each FILE, key and certificate to a unique_ptr, so early returns release them. No state
// is held between calls: the files themselves are the record.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;

// Opens `path` for writing, created with `mode` (umask aside: the mode is set on the open descriptor).
FilePtr CreateWithMode(const fs::path& path, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return nullptr;
    // The mode given to open counts only when the file is created; a ".new" file left from an
    // earlier run would keep its old mode without this call.
    if (::fchmod(fd, mode) != 0) {
        ::close(fd);
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "w");
    // Once fdopen succeeds, fclose closes the descriptor too; when it fails, the descriptor is
    // still ours to close.
    if (!file) ::close(fd);
    return FilePtr(file);
}

KeyPtr ReadKey(const fs::path& path) {
    FilePtr file(std::fopen(path.c_str(), "r"));
    // A missing file and unparsable PEM both give a null pointer, which ReadPair treats as having
    // no key.
    return KeyPtr(file ? PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr) : nullptr);
}

CertPtr ReadCertificate(const fs::path& path) {
    FilePtr file(std::fopen(path.c_str(), "r"));
    return CertPtr(file ? PEM_read_X509(file.get(), nullptr, nullptr, nullptr) : nullptr);
}

std::string Fingerprint(X509* cert) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(cert, EVP_sha256(), digest, &length) != 1) return {};
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string text;
    // Two digits per byte with a colon before all but the first: bytes 0xAB 0x0C become "AB:0C",
    // and the 32 bytes of SHA-256 make 95 characters.
    for (unsigned int i = 0; i < length; ++i) {
        if (i) text += ':';
        text += HEX[digest[i] >> 4];
        text += HEX[digest[i] & 0xF];
    }
    return text;
}

CertPtr MakeCertificate(EVP_PKEY* key, const std::string& commonName) {
    CertPtr cert(X509_new());
    if (!cert) return nullptr;
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) return nullptr;
    serial[0] &= 0x7F;  // a positive serial number
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serialSet = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    // BN_free accepts null, so the number is released here before any failure is acted on.
    BN_free(number);
    // X.509 versions are encoded from zero: 2 means version 3.
    if (!serialSet || X509_set_version(cert.get(), 2) != 1) return nullptr;
    // Starting a day in the past lets a client whose clock runs somewhat behind accept the
    // certificate at once.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60L * 60 * 24);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * SelfSignedCertificate::VALID_DAYS);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // Issuer equal to subject is what makes the certificate self-issued; the name must be complete
    // before it is copied here.
    X509_set_issuer_name(cert.get(), name);
    if (X509_set_pubkey(cert.get(), key) != 1) return nullptr;
    // The signature covers the fields set above, so signing comes last. X509_sign returns the
    // signature's length, not 1, hence the test for <= 0.
    if (X509_sign(cert.get(), key, EVP_sha256()) <= 0) return nullptr;
    return cert;
}

bool WriteKey(const fs::path& path, EVP_PKEY* key) {
    FilePtr file = CreateWithMode(path, 0600);
    // fflush moves the buffered text to the kernel and fsync moves it to the disk; both must
    // succeed before MakePair renames the file over the old one.
    return file && PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1 &&
           std::fflush(file.get()) == 0 && ::fsync(fileno(file.get())) == 0;
}

bool WriteCertificate(const fs::path& path, X509* cert) {
    FilePtr file = CreateWithMode(path, 0644);
    return file && PEM_write_X509(file.get(), cert) == 1 && std::fflush(file.get()) == 0 &&
           ::fsync(fileno(file.get())) == 0;
}

// The stored pair when it reads back and belongs together.
std::optional<TlsFiles> ReadPair(const TlsFiles& files) {
    KeyPtr key = ReadKey(files.key);
    CertPtr cert = ReadCertificate(files.certificate);
    // A key and certificate that each parse may still come from different pairs, for instance
    // after a stop between MakePair's two renames; this check turns such a mix into a fresh pair.
    if (!key || !cert || X509_check_private_key(cert.get(), key.get()) != 1) return std::nullopt;
    struct stat info {};
    // Only the permission bits are compared: 0640 is set back to 0600, and if that fails the pair
    // is refused, so Ensure makes a new key.
    if (::stat(files.key.c_str(), &info) == 0 && (info.st_mode & 0777) != 0600) {
        if (::chmod(files.key.c_str(), 0600) != 0) return std::nullopt;
        eng::Log::Warning("[SelfSignedCertificate] the key's mode was widened; set back to 0600");
    }
    TlsFiles found = files;
    found.fingerprint = Fingerprint(cert.get());
    return found;
}

std::optional<TlsFiles> MakePair(const TlsFiles& files, const std::string& commonName) {
    KeyPtr key(EVP_EC_gen("P-256"));
    CertPtr cert = key ? MakeCertificate(key.get(), commonName) : nullptr;
    if (!cert) return std::nullopt;
    const fs::path keyTemp = fs::path(files.key).concat(".new");
    const fs::path certTemp = fs::path(files.certificate).concat(".new");
    std::error_code error;
    // The certificate is not attempted when the key fails; removing a file that does not exist is
    // no error, so the cleanup below covers both cases.
    const bool written = WriteKey(keyTemp, key.get()) && WriteCertificate(certTemp, cert.get());
    if (!written) {
        fs::remove(keyTemp, error);
        fs::remove(certTemp, error);
        return std::nullopt;
    }
    // Both temporary files are complete before the first rename, so a failed write leaves the
    // stored pair untouched.
    fs::rename(keyTemp, files.key, error);
    if (!error) fs::rename(certTemp, files.certificate, error);
    if (error) return std::nullopt;
    TlsFiles made = files;
    made.fingerprint = Fingerprint(cert.get());
    return made;
}

}  // namespace

std::optional<TlsFiles> SelfSignedCertificate::Ensure(const fs::path& folder, const std::string& commonName) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return std::nullopt;
    // An existing folder is also brought to 0700, since `replace` sets the whole mode.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    const TlsFiles files{folder / CERTIFICATE_FILE, folder / KEY_FILE, {}};
    if (auto kept = ReadPair(files)) return kept;
    eng::Log::Info("[SelfSignedCertificate] making a new certificate in " + folder.string());
    return MakePair(files, commonName);
}

std::string SelfSignedCertificate::FingerprintOf(const fs::path& file) {
    CertPtr cert = ReadCertificate(file);
    return cert ? Fingerprint(cert.get()) : std::string();
}

}  // namespace plat
