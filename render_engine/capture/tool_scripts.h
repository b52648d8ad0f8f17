// The headless tool scripts: each drives the engine through its scenes and writes images into a folder.
#pragma once

#include <string>

#include "platform/result.h"

namespace zo {

struct EngineState;  // engine_state.h

Status bake_web_icons(EngineState& engine, const std::string& out_dir);
Status capture_gear_shaders(EngineState& engine, const std::string& out_dir);
Status capture_web_engine(EngineState& engine, const std::string& out_dir);
Status capture_market_qa(EngineState& engine, const std::string& out_dir);
Status capture_ui_fixes(EngineState& engine, const std::string& out_dir);
Status capture_chat_qa(EngineState& engine, const std::string& out_dir);
Status capture_qel_modals(EngineState& engine, const std::string& out_dir);
Status capture_ban_modals(EngineState& engine, const std::string& out_dir);
Status capture_elf_buffs(EngineState& engine, const std::string& out_dir);
Status capture_guardian_preview(EngineState& engine, const std::string& out_dir);
Status capture_elf_all_buffs(EngineState& engine, const std::string& out_dir);
Status capture_elf_combat(EngineState& engine, const std::string& out_dir);
Status capture_summoner(EngineState& engine, const std::string& out_dir);
Status capture_dark_lord(EngineState& engine, const std::string& out_dir);
Status capture_dark_knight(EngineState& engine, const std::string& out_dir);
Status capture_evil_spirit(EngineState& engine, const std::string& out_dir);
Status capture_panels(EngineState& engine, const std::string& out_dir);
Status capture_qa(EngineState& engine, const std::string& out_dir);
Status capture_showcase(EngineState& engine, const std::string& out_dir);

}  // namespace zo
