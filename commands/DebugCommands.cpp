// The debug commands of the script: CMD_DEBUGREGVIEW chooses the registers
// that the register view shows.
#include "adv/state/LocalHolder.h"
#include "foundation/FCString.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"

namespace {

// The register view's text: eight (kind, number) pairs.
constexpr int kRegViewValues = 2 * PelorinSystem::kWatchEntries;
// The register text to the debugger output, never to the debug layer.
constexpr std::uint32_t kRegViewOutput = PelorinSystem::kDebugMessageNoScreen | PelorinSystem::kDebugMessageDebugger;

}  // namespace

void PelorinSystem::cmdDbgRegView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                                  SelectItemManager* const /*managers*/) {
    if (!isLiteDebugMode()) return;
    const CommandFields values(record.strings[0], kRegViewValues);
    for (int slot = 0; slot < kWatchEntries; ++slot) setWatchEntry(slot, values.toInt(2 * slot), values.toInt(2 * slot + 1));
    FCString text;
    if (liteRegInfo(text, holder) && !text.isEmpty()) liteDebugMessageEx(text.getText(), kRegViewOutput);
}
