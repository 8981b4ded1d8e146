/*
 * Reads the signature beside an executable, verifies it over the document embedded in it, and
 * answers separately whether a file's bytes match and whether the signer's chain leads to an
 * anchor. readForExecutable goes from file to CMS structure, signature, document, signer and
 * certificates, and a failed step stops the rest. The object it returns says nothing yet about the
 * executable or the anchors: callers need matchesExecutable and isTrusted for those. Executable
 * digests are kept in a map shared between threads under a mutex.
 */
#include "platform/security/CodeSignature.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/security/Sha256.h"
#include "platform/security/UniqueFd.h"

namespace platform {

namespace {

// A signature is a few kilobytes; a bigger file is not read.
constexpr off_t maxSignatureSize = 1024 * 1024;
// Longer chains than this are not followed when naming the authorities.
constexpr std::size_t maxChainLength = 16;

std::variant<Bytes, OSStatus> readSignatureFile(const std::string& path) {
  // Whoever may write beside the executable may put a link or a FIFO there: neither is followed nor
  // waited on.
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  // Only a missing file means unsigned. Other failures, such as a link refused by O_NOFOLLOW,
  // count as a failed signature.
  if (!fd.isOpen()) return errno == ENOENT || errno == ENOTDIR ? errSecCSUnsigned : errSecCSSignatureFailed;
  struct stat status {};
  // Asked of the open descriptor, so the file tested is the file read, and the size is limited
  // before memory is allocated for it.
  if (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxSignatureSize)
    return errSecCSSignatureFailed;
  Bytes contents(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t count = read(fd.get(), contents.data() + done, contents.size() - done);
    if (count < 0 && errno == EINTR) continue;
    // A count of 0 means the file has shrunk since fstat, and a partial signature is not passed
    // on.
    if (count <= 0) return errSecCSSignatureFailed;
    done += static_cast<std::size_t>(count);
  }
  return contents;
}

openssl::CMSPtr decode(const Bytes& contents) {
  if (contents.empty() || contents.size() > static_cast<std::size_t>(maxSignatureSize)) return nullptr;
  // The BIO reads from contents without copying, so contents must outlive it. The size limit above
  // keeps the cast to int in range.
  openssl::BioPtr input(BIO_new_mem_buf(contents.data(), static_cast<int>(contents.size())));
  if (!input) return nullptr;
  return openssl::CMSPtr(d2i_CMS_bio(input.get(), nullptr));
}

bool hasOneSignerOverData(CMS_ContentInfo* cms) {
  if (OBJ_obj2nid(CMS_get0_type(cms)) != NID_pkcs7_signed) return false;
  const ASN1_OBJECT* contentType = CMS_get0_eContentType(cms);
  if (!contentType || OBJ_obj2nid(contentType) != NID_pkcs7_data) return false;
  // With exactly one signer, the certificate that verifies the document is the one signerOf
  // returns. A null stack counts as -1 and fails too.
  return sk_CMS_SignerInfo_num(CMS_get0_SignerInfos(cms)) == 1;
}

// The signed document, when the signature over it verifies with the signer's own certificate.
std::optional<Bytes> verifiedContent(CMS_ContentInfo* cms) {
  openssl::BioPtr output(BIO_new(BIO_s_mem()));
  if (!output) return std::nullopt;
  // No outside certificates are passed, so the signer's must be in the message. Its chain is left
  // to isTrusted, which has the anchors. CMS_BINARY keeps the content byte for byte, without
  // line-ending conversion.
  if (CMS_verify(cms, nullptr, nullptr, nullptr, output.get(), CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY) != 1)
    return std::nullopt;
  char* data = nullptr;
  long length = BIO_get_mem_data(output.get(), &data);
  if (length < 0) return std::nullopt;
  // The BIO owns the data, so it is copied before the BIO is freed.
  return Bytes(data, data + length);
}

openssl::X509Ptr signerOf(CMS_ContentInfo* cms) {
  // Valid only after a successful CMS_verify, which readForExecutable has run by then. The
  // returned stack is ours to free but its certificates are not, hence the retained signer.
  STACK_OF(X509)* signers = CMS_get0_signers(cms);
  openssl::X509Ptr signer;
  if (signers && sk_X509_num(signers) == 1) signer = openssl::retained(sk_X509_value(signers, 0));
  sk_X509_free(signers);
  return signer;
}

std::string utf8(const ASN1_STRING* text) {
  unsigned char* converted = nullptr;
  int length = ASN1_STRING_to_UTF8(&converted, text);
  if (length < 0) return "";
  // Built from the length, so a zero byte inside the text does not cut it short.
  std::string result(reinterpret_cast<char*>(converted), static_cast<std::size_t>(length));
  OPENSSL_free(converted);
  return result;
}

std::vector<std::string> nameEntries(const X509_NAME* name, int nid) {
  std::vector<std::string> entries;
  // The search starts after the index given: -1 begins at the first entry, and each hit continues
  // from itself. A negative result ends it.
  for (int index = X509_NAME_get_index_by_NID(name, nid, -1); index >= 0;
       index = X509_NAME_get_index_by_NID(name, nid, index)) {
    entries.push_back(utf8(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index))));
  }
  return entries;
}

std::string printable(std::string text) {
  for (char& character : text) {
    auto byte = static_cast<unsigned char>(character);
    // Keeps a name on one line when shown: a newline between A and B gives "A?B". The bytes of
    // multi-byte UTF-8 characters are above 0x7f and stay.
    if (byte < 0x20 || byte == 0x7f) character = '?';
  }
  return text;
}

std::string authorityName(X509* certificate) {
  const X509_NAME* subject = X509_get_subject_name(certificate);
  auto commonNames = nameEntries(subject, NID_commonName);
  if (!commonNames.empty()) return printable(commonNames.front());
  // With a null buffer OpenSSL allocates the line, which is copied and then freed.
  char* line = X509_NAME_oneline(subject, nullptr, 0);
  std::string whole = line ? line : "";
  OPENSSL_free(line);
  return printable(whole);
}

bool isCodeSigningLeaf(X509* certificate) {
  // The flag must be tested too: without the extension OpenSSL reports every usage as allowed, and
  // the second test alone would pass.
  return (X509_get_extension_flags(certificate) & EXFLAG_XKUSAGE) != 0 &&
         (X509_get_extended_key_usage(certificate) & XKU_CODE_SIGN) != 0;
}

X509* issuerAmong(X509* subject, const std::vector<X509*>& candidates) {
  for (X509* candidate : candidates) {
    // Compares names and key identifiers but not the signature, which is enough for naming a
    // chain; isTrusted does the verifying.
    if (candidate != subject && X509_check_issued(candidate, subject) == X509_V_OK) return candidate;
  }
  return nullptr;
}

// An executable bigger than this is not hashed: no check may take minutes over one file.
constexpr off_t maxExecutableSize = off_t{1} << 30;
// Digests kept of executables already hashed, at most.
constexpr std::size_t maxKnownDigests = 64;

// A file as it stands: any write changes its modification and change times.
struct FileVersion {
  dev_t device;
  ino_t inode;
  off_t size;
  std::int64_t modified;
  // A program can set the modification time back, but not this one.
  std::int64_t changed;
  auto operator<=>(const FileVersion&) const = default;
};

std::int64_t nanoseconds(const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

// The SHA-256 of the regular file open at `fd`, remembered by the file's version: a peer that
// connects again and again costs one hashing.
std::optional<Bytes> executableDigest(int fd) {
  static std::mutex mutex;
  static std::map<FileVersion, Bytes> known;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxExecutableSize) return std::nullopt;
  const FileVersion version{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
                            nanoseconds(status.st_ctim)};
  {
    // Released before hashing, so a large file does not hold up other callers. Two threads may
    // then hash the same version, and emplace keeps the first result.
    std::lock_guard lock(mutex);
    if (auto found = known.find(version); found != known.end()) return found->second;
  }
  auto digest = sha256OfFile(fd);
  struct stat after {};
  // Changed while it was read: the digest is of no version in particular.
  if (!digest || fstat(fd, &after) != 0 || nanoseconds(after.st_ctim) != version.changed) return std::nullopt;
  std::lock_guard lock(mutex);
  // At 64 entries the whole map is dropped; a forgotten digest only costs another hashing.
  if (known.size() >= maxKnownDigests) known.clear();
  known.emplace(version, *digest);
  return digest;
}

}  // namespace

CodeSignature::CodeSignature(CodeDirectory directory, Bytes directoryHash, std::size_t directorySize, std::size_t size,
                             openssl::X509Ptr signer, openssl::CertificateStackPtr certificates)
    : directory_(std::move(directory)),
      directoryHash_(std::move(directoryHash)),
      directorySize_(directorySize),
      size_(size),
      signer_(std::move(signer)),
      certificates_(std::move(certificates)) {}

std::string CodeSignature::pathFor(const std::string& executableHostPath) { return executableHostPath + ".sig"; }

std::variant<CodeSignature, OSStatus> CodeSignature::readForExecutable(const std::string& executableHostPath) {
  auto contents = readSignatureFile(pathFor(executableHostPath));
  if (auto* status = std::get_if<OSStatus>(&contents)) return *status;
  const Bytes& bytes = std::get<Bytes>(contents);
  auto cms = decode(bytes);
  std::optional<Bytes> document;
  if (cms && hasOneSignerOverData(cms.get())) document = verifiedContent(cms.get());
  auto directory = document ? CodeDirectory::parse(*document) : std::nullopt;
  auto signer = directory ? signerOf(cms.get()) : nullptr;
  // Each step above yields nothing when the one before it did, so the single null test below
  // covers them all.
  openssl::CertificateStackPtr certificates(signer ? CMS_get1_certs(cms.get()) : nullptr);
  // OpenSSL queues errors per thread; left there, they could be taken for the failure of a later
  // call.
  ERR_clear_error();
  if (!certificates) return errSecCSSignatureFailed;
  return CodeSignature(std::move(*directory), sha256(*document), document->size(), bytes.size(), std::move(signer),
                       std::move(certificates));
}

bool CodeSignature::matchesExecutable(int fd) const {
  // A file that cannot be hashed, such as one over 1 GiB or changed while read, does not match.
  auto digest = executableDigest(fd);
  return digest && *digest == directory_.digest;
}

bool CodeSignature::isTrusted(const TrustAnchors& anchors) const {
  if (!isCodeSigningLeaf(signer_.get())) return false;
  auto store = anchors.makeStore();
  openssl::StoreContextPtr context(X509_STORE_CTX_new());
  if (!store || !context) return false;
  // The signature's own certificates only help to build the chain; they cannot serve as its
  // anchor.
  bool verified = X509_STORE_CTX_init(context.get(), store.get(), signer_.get(), certificates_.get()) == 1 &&
                  X509_verify_cert(context.get()) == 1;
  ERR_clear_error();
  return verified;
}

std::vector<std::string> CodeSignature::authorities(const TrustAnchors& anchors) const {
  std::vector<X509*> candidates;
  for (int index = 0; index < sk_X509_num(certificates_.get()); ++index)
    candidates.push_back(sk_X509_value(certificates_.get(), index));
  // Added after the signature's own certificates, so issuerAmong takes one of those first when
  // both fit. The pointers are borrowed.
  for (const auto& anchor : anchors.certificates()) candidates.push_back(anchor.get());
  std::vector<std::string> names;
  X509* current = signer_.get();
  // The length limit also ends the walk when two certificates name each other as issuer.
  while (current && names.size() < maxChainLength) {
    names.push_back(authorityName(current));
    // A self-issued certificate is the top of the chain; it has been named already.
    if (X509_check_issued(current, current) == X509_V_OK) break;
    current = issuerAmong(current, candidates);
  }
  return names;
}

std::vector<std::string> CodeSignature::leafOrganizationalUnits() const {
  // The values as they stand in the subject, without the replacements printable makes; empty when
  // it has none.
  return nameEntries(X509_get_subject_name(signer_.get()), NID_organizationalUnitName);
}

}  // namespace platform
