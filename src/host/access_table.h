#pragma once
// Which page may call which host command ("plugin:<group>|<command>"), and which addresses the URL
// opener may open. The program's own commands are open to every page of the application's own, and
// to no other page.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "records/result.h"

namespace pindle {

// One entry of a grant: the windows whose pages it admits, the application's own pages only.
struct CommandGrant {
  std::vector<std::string> window_patterns;
};

// Address patterns ("https://*"); an address is admitted when an allow pattern matches and no deny
// pattern does.
struct ScopeLists {
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  bool admits(std::string_view address) const;
};

// Nothing is denied and the program's own commands are not listed: those are open to every page of
// the application's own.
struct Capability {
  std::map<std::string, std::vector<CommandGrant>> grants;  // by host command key
  std::map<std::string, ScopeLists> service_scopes;         // by group name ("opener")
};

// Who is calling: known natively, never taken from the page.
struct Caller {
  std::string window_label;
  bool app_page = false;  // the page is one the application serves itself
};

// The addresses the URL opener may open: mailto:, tel:, http:// and https:// ones.
ScopeLists opener_url_scope();
// The application's grants: 114 host commands to the windows "contextmenu", "floatball", "main",
// "notification" and "panel", for the application's own pages only.
Capability app_capability();

// '*' matches any run of characters, '?' any one character; everything else matches itself.
bool glob_matches(std::string_view pattern, std::string_view text);

// "Command {} not allowed by ACL"
std::string acl_refusal(std::string_view command);

class HostAccessTable {
 public:
  explicit HostAccessTable(Capability capability);

  // Admitted: the grant entries that fit the caller (empty for the program's own commands).
  // Refused: the ACL refusal text naming `command`.
  Result<std::vector<const CommandGrant*>> authorize(std::string_view command, const Caller& caller) const;

  // The scope a service applies to every command of its group, if it has one.
  const ScopeLists* service_scope(std::string_view group) const;

 private:
  Capability capability_;
};

}  // namespace pindle
