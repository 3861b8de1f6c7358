#include "lib/app.h"

int main() { return pindle::app_main(); }
