// What the updater's tests make for themselves: temporary folders, a certificate for the
// loopback server, minisign key pairs and signatures (made by Debian's minisign).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace zib::update::testing {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Runs a program with an argument list and answers its exit code (-1 when it did not start).
int run(const std::string& program, const std::vector<std::string>& args);

std::string read_file(const fs::path& path);
std::string encode_base64(const std::string& text);
std::string decode_base64(const std::string& base64);  // empty when it is not base64
void write_file(const fs::path& path, const std::string& data);

// A self-signed certificate for 127.0.0.1, made once per test run by openssl; the
// certificate is also the test's certificate authority file.
struct Tls {
  fs::path cert;
  fs::path key;
};
const Tls& tls();

struct SigningKey {
  fs::path public_file;
  fs::path secret_file;
  std::string public_key;  // the public key file's text in base64, as the build setting holds it
};
// A new minisign key pair without a password.
SigningKey make_signing_key(const fs::path& dir, const std::string& name);
// The signature file of `file`, in base64 as the update manifest carries it.
std::string sign(const SigningKey& key, const fs::path& file, bool legacy = false,
                 const std::string& trusted_comment = "timestamp:1700000000\tfile:zibtv-update.run");

}  // namespace zib::update::testing
