// The character catalog the hero copies its class, armour, wing, weapon, off-hand and emote lists
// from. Its records are not declared yet; the hero keeps only the catalog as a whole.
#pragma once

namespace zo {

struct OxCharacterCatalog {};

}  // namespace zo
