// An engine file that reaches into a program: the layer check must refuse it.
#include "monitor/TSpoolgateMonitor.h"
#include "settings/TIniPrint.h"
