// Fixture pages only: shows which page loaded, for the tests that look at the windows.
export function markReady(page) {
  document.getElementById("root").textContent = page;
  window.fixturePage = page;
}
