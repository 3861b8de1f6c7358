import { createRoot } from 'react-dom/client';
import { keepSettingsLocally, loadSettings, pageStore } from '../shared/settings';
import { startThemeOfCache } from '../shared/theme';
import { panelLocalSettings } from './localSettings';
import { PanelApp } from './PanelApp';
import './panel.css';

keepSettingsLocally(panelLocalSettings);
startThemeOfCache(pageStore);
loadSettings().then(() => {
  createRoot(document.getElementById('root')!).render(<PanelApp />);
});
