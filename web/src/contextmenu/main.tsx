import { createRoot } from 'react-dom/client';
import { ContextMenu } from './ContextMenu';
import './contextmenu.css';

// The menu never loads the settings: it opens the panel with the defaults.
createRoot(document.getElementById('root')!).render(<ContextMenu />);
