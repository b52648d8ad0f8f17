// ZoClient: keeps one client per user, shows the splash, then loads and runs the engine library.
#include "zo_client/tessel_splash.h"

int main(int argc, char** argv) { return zo::launcher_main(zo::system_launcher_context(argc, argv)); }
