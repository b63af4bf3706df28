#pragma once

#include <functional>

class CMainDialog;

// What the window knows of its command ids apart from any widget: which handler runs each,
// which change the tree, the filters or the configuration (those are off while files are
// added or tidied), and which need files in the tree.
namespace WindowCommands {
using Handler = std::function<void(CMainDialog&)>;

// The handler of a menu, popup or summary command; null for an id the window has none for.
const Handler* HandlerOf(int id);
bool ChangesState(int id);
bool NeedsFiles(int id);
} // namespace WindowCommands
