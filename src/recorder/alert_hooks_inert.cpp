// The installed recorder's alert hooks: none, whatever the environment says.
#include "recorder/alerts.h"

namespace tarvolo {

AlertHooks alertHooks() { return {}; }

} // namespace tarvolo
