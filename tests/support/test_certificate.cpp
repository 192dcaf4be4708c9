/*
 * Makes a key and a self-signed certificate by running the openssl program once, with arguments
 * quoted for the shell. The paths are fixed beforehand and returned only if openssl exits with 0.
 */
#include "tests/support/test_certificate.h"

#include "tests/support/program_run.h"

#include <stdexcept>

namespace pulley::testing {

TestCertificate MakeSelfSignedCertificate(const std::filesystem::path& folder,
                                          const std::string& name,
                                          const std::string& subjectAltName) {
    TestCertificate made{folder / (name + ".pem"), folder / (name + ".key")};
    // An elliptic-curve key: made in milliseconds, where RSA takes a noticeable while.
    const std::string arguments =
        "req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj " +
        Quoted("/CN=" + subjectAltName.substr(subjectAltName.find(':') + 1)) + " -addext " +
        Quoted("subjectAltName=" + subjectAltName) + " -keyout " + Quoted(made.key.string()) +
        " -out " + Quoted(made.certificate.string());
    const ProgramRun run = RunProgram("openssl", arguments);
    if (run.code != 0) {
        throw std::runtime_error("openssl could not make a certificate: " + run.err);
    }
    return made;
}

} // namespace pulley::testing
