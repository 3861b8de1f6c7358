import type { CardController } from './card';

export function NotificationCard({ card }: { card: CardController }) {
  return (
    <div className="notification-container">
      <div className="notification-card">
        <div className="notification-header">
          <div className="notification-title-row">
            <span className="notification-appname">岚札</span>
            <span className="notification-divider">|</span>
            <span id="notif-title" className="notification-task-title">
              任务提醒
            </span>
            <span id="notif-time" className="notification-task-time"></span>
          </div>
          <button className="notification-close" onClick={card.handleClose}>
            ✕
          </button>
        </div>
        <div className="notification-body">
          <div id="notif-body" className="notification-content"></div>
        </div>
        <div className="notification-footer">
          <button className="btn-process" onClick={card.handleProcessNow}>
            立即处理
          </button>
          <button className="btn-snooze" onClick={card.handleSnooze}>
            稍后提醒
          </button>
        </div>
      </div>
    </div>
  );
}
