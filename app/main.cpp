/*
 * Leaves all of startup to CReaderStartup::Run and returns its result.
 */
#include "app/CReaderStartup.h"

int main(int argc, char* argv[])
{
    return CReaderStartup::Run(argc, argv);
}
