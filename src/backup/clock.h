#pragma once
// The clock the backup operations read; tests hand in a fixed one.
#include <functional>

#include "records/utc_time.h"

namespace pindle {

using Clock = std::function<UtcTime()>;

}  // namespace pindle
