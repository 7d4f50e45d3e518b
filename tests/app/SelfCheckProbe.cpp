// The application's entry with stand-in checks that print what they were
// asked, so a test can run the real start-up as a child process. Every check
// but the cloud one is held.
#include "EsfreloApp.h"
#include "VarreloPlugins.h"

namespace {

int probe(QIODevice &out, const SelfChecks::Choice &c)
{
    out.write(QByteArray::number(int(c.check)) + " home=" + c.home.value_or("(home)") + " dias="
              + QByteArray::number(c.dias) + " caminhos=" + QByteArray::number(int(c.caminhos)) + " id=" + c.bundleID
              + " name=" + c.name + '\n');
    return c.name == "falha" ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    using SelfChecks::Check;
    const SelfChecks::Table checks{{Check::monitor, probe}, {Check::ponte, probe}, {Check::orphans, probe},
                                   {Check::rastros, probe}, {Check::leftovers, probe}};
    return EsfreloApp::main(argc, argv, checks);
}
