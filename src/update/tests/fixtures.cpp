/*
 * Gives the updater's tests scratch folders, file helpers, a TLS certificate and signing material,
 * running openssl and minisign as child processes. Both tools go through run(), and a nonzero
 * result becomes an exception, so a machine without them fails with a message instead of with odd
 * test results. Keys and signatures are read back from the files the tools write and handed out as
 * base64. The certificate is made once and shared; key pairs are made anew for each call.
 */
#include "src/update/tests/fixtures.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/base64.h"
#include "platform/services/shell.h"

namespace zib::update::testing {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "zib-update-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in this buffer, so `pattern` holds the real folder
  // afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken rights from the folder, which would block the removal. The error code
  // keeps the destructor from throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

int run(const std::string& program, const std::vector<std::string>& args) {
  shell::SpawnOptions options;
  options.program = program;
  options.args = args;
  auto child = shell::spawn(options);
  if (!child) return -1;
  auto status = (*child)->wait();
  return status.code.value_or(-1);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string encode_base64(const std::string& text) {
  return base64_encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string decode_base64(const std::string& base64) {
  auto bytes = base64_decode(base64);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

void write_file(const fs::path& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

const Tls& tls() {
  static TempDir dir;
  // The first call makes the certificate and later calls share it; the folder must exist before
  // openssl writes into it.
  static Tls files = [] {
    Tls t{dir.path() / "cert.pem", dir.path() / "key.pem"};
    int rc = run("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                             "-keyout", t.key.string(), "-out", t.cert.string(), "-days", "2", "-subj", "/CN=127.0.0.1",
                             "-addext", "subjectAltName=IP:127.0.0.1"});
    if (rc != 0) throw std::runtime_error("openssl could not make the test certificate");
    return t;
  }();
  return files;
}

SigningKey make_signing_key(const fs::path& dir, const std::string& name) {
  SigningKey key{dir / (name + ".pub"), dir / (name + ".key"), {}};
  // -W leaves the secret key without a password, so sign() can run without a prompt.
  int rc = run("minisign", {"-G", "-f", "-W", "-p", key.public_file.string(), "-s", key.secret_file.string()});
  if (rc != 0) throw std::runtime_error("minisign could not make a key pair");
  auto text = read_file(key.public_file);
  key.public_key = encode_base64(text);
  return key;
}

std::string sign(const SigningKey& key, const fs::path& file, bool legacy, const std::string& trusted_comment) {
  auto sig_file = fs::path(file.string() + ".minisig");
  std::vector<std::string> args{
      "-S", "-s", key.secret_file.string(), "-m", file.string(), "-x", sig_file.string(), "-t", trusted_comment};
  // -l signs the file itself instead of its hash, minisign's older form.
  if (legacy) args.push_back("-l");
  if (run("minisign", args) != 0) throw std::runtime_error("minisign could not sign");
  auto text = read_file(sig_file);
  fs::remove(sig_file);
  return encode_base64(text);
}

}  // namespace zib::update::testing
