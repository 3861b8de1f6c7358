import { createRoot } from 'react-dom/client';
import { loadSettings } from '../shared/settings';
import { PanelApp } from './PanelApp';
import './panel.css';

loadSettings().then(() => {
  createRoot(document.getElementById('root')!).render(<PanelApp />);
});
