import { createRoot } from 'react-dom/client';
import { loadSettings } from '../shared/settings';
import { pageNotificationQueue } from '../shared/notification';
import { FloatBall } from './FloatBall';
import './floatball.css';

// Neither rejects: a failed load logs itself and leaves the defaults, a failed permission request answers false.
void loadSettings().then(() => {
  void pageNotificationQueue()
    .ensureNotificationPermission()
    .then((granted) => console.log('[Main] Notification permission granted:', granted));
  createRoot(document.getElementById('root')!).render(<FloatBall />);
});
