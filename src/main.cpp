/*
 * Hands the command line to EsfreloApp::main and returns its exit code.
 */
#include "EsfreloApp.h"
#include "VarreloPlugins.h"

int main(int argc, char *argv[])
{
    return EsfreloApp::main(argc, argv);
}
