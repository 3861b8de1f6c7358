// A failed change of the lists. The program changes its list in memory first and keeps the change when
// the file cannot be written, answering the system's error text; a refused change (an unknown id) it
// does not make. Either way the view shows again what the program holds.

// The form of the system's error texts, which only a failed write of a list gives a change.
const SYSTEM_ERROR = /\(os error \d+\)$/;

export function isSaveFailure(error: unknown): boolean {
  return typeof error === 'string' && SYSTEM_ERROR.test(error);
}

export function saveFailedText(error: unknown): string {
  return `保存失败：更改未能写入文件，请重试（${String(error)}）`;
}

// Logs the failure with `logText`, fetches the lists again and tells the user when the save failed; a
// refused change shows the view's own `alertText`, where the view has one.
export function reportFailedChange(
  logText: string,
  error: unknown,
  onRefresh: () => Promise<void>,
  alertText?: string,
): void {
  console.error(logText, error);
  void onRefresh();
  if (isSaveFailure(error)) window.alert(saveFailedText(error));
  else if (alertText !== undefined) window.alert(alertText);
}
