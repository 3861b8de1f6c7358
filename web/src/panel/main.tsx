import { createRoot } from 'react-dom/client';
import { keepSettingsLocally, loadSettings, pageStore } from '../shared/settings';
import { startThemeOfCache } from '../shared/theme';
import { panelLocalSettings } from './localSettings';
import { PanelApp } from './PanelApp';
import './panel.css';

keepSettingsLocally(panelLocalSettings);
startThemeOfCache(pageStore);
// A failed load logs itself and leaves the defaults.
void loadSettings().then(() => {
  createRoot(document.getElementById('root')!).render(<PanelApp />);
});
