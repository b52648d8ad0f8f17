// How the top-left column draws one of its foldable cards in a frame.
#pragma once

namespace zo {

// Folded or open, and whether a click on the card's header toggles the player's stored fold. While
// the chat's frame alone folds a card, its header click does nothing: a toggle would flip the fold
// the player left, and the card would come back the other way once the chat closed.
struct HudCardFold {
    bool folded = false;
    bool toggles = true;
};

}  // namespace zo
