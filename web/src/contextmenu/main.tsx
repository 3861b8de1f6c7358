import { createRoot } from 'react-dom/client';
import { startThemeOfStoredSettings } from '../shared/theme';
import { ContextMenu } from './ContextMenu';
import './contextmenu.css';

// The menu's settings cache is never loaded: it opens the panel with the defaults. It reads the theme mode
// alone.
startThemeOfStoredSettings();
createRoot(document.getElementById('root')!).render(<ContextMenu />);
