import { createRoot } from 'react-dom/client';
import { keepSettingsLocally, loadSettings } from '../shared/settings';
import { panelLocalSettings } from './localSettings';
import { PanelApp } from './PanelApp';
import './panel.css';

keepSettingsLocally(panelLocalSettings);
loadSettings().then(() => {
  createRoot(document.getElementById('root')!).render(<PanelApp />);
});
