import { useEffect } from 'react';
import { invoke } from '../shared/bridge';
import { roundCoordinate } from '../shared/coordinates';
import { onEscape } from '../shared/dialog';
import { useSettings } from '../shared/settings';

export function ContextMenu() {
  const settings = useSettings();

  useEffect(
    () => onEscape(() => void invoke('hide_contextmenu').catch((error) => console.error('Hide menu error:', error))),
    [],
  );

  const showPanelFromMenu = async () => {
    let position: [number, number];
    try {
      await invoke('perform_backup_check');
      position = await invoke('get_floatball_position');
    } catch (error) {
      console.error('Show panel error:', error);
      return;
    }
    const tab = await settings.getActiveTab();
    const weeks = await settings.getCalendarWeeks();
    await invoke('show_panel', {
      floatballX: roundCoordinate(position[0]),
      floatballY: roundCoordinate(position[1]),
      tab,
      weeks,
    });
    await invoke('hide_contextmenu');
  };

  const exitFromMenu = async () => {
    try {
      await invoke('exit_app');
    } catch (error) {
      console.error('Exit app error:', error);
    }
  };

  return (
    <div className="context-menu">
      <button onClick={() => void showPanelFromMenu().catch((error) => console.error('Show panel error:', error))}>
        <span className="menu-icon">📋</span>打开岚札
      </button>
      <div className="menu-divider" />
      <button className="exit-btn" onClick={() => void exitFromMenu()}>
        <span className="menu-icon">✖</span>退出
      </button>
    </div>
  );
}
