import { createRoot } from 'react-dom/client';
import { getSettings, loadSettings, pageStore } from '../shared/settings';
import { startThemeOfCache } from '../shared/theme';
import { pageNotificationQueue } from '../shared/notification';
import { START_FALLBACK_MS, createCardController } from './card';
import { NotificationCard } from './NotificationCard';
import './notification.css';

declare global {
  interface Window {
    updateNotificationContent?: (title: string, body: string) => void;
  }
}

startThemeOfCache(pageStore);
const card = createCardController(getSettings, pageNotificationQueue());

// A failed load logs itself and leaves the defaults.
void loadSettings().then(() => console.log('[Notification] Settings ready'));
setTimeout(() => {
  console.log('[Notification] Safety fallback triggered');
  card.notifyDone();
}, START_FALLBACK_MS);
window.updateNotificationContent = card.updateContent;
createRoot(document.getElementById('root')!).render(<NotificationCard card={card} />);
