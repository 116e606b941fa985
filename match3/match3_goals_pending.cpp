// Stands in for the use of a bonus item until the counters arrive.
#include "match3/match3.h"

void CMatch3::ConsumeBonusItem() {}
