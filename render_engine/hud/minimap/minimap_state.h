// The minimap's state. Only the flags the application shell reads are declared so far.
#pragma once

namespace zo {

struct MinimapState {
    bool enlarged = false;
};

}  // namespace zo
