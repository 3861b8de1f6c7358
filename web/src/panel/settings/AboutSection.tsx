import { PRODUCT_SITE, openExternal } from './external';

// `version` is empty until the program has answered it.
export function AboutSection({ version }: { version: string }) {
  const openSite = () => {
    openExternal(PRODUCT_SITE).catch((error) => console.error('Failed to open the web site:', error));
  };

  return (
    <div className="settings-section">
      <h4 className="settings-section-title">应用信息</h4>
      <div className="settings-item">
        <span className="settings-label">应用名称</span>
        <span className="settings-value">岚札</span>
      </div>
      <div className="settings-item">
        <span className="settings-label">版本</span>
        <span className="settings-value">{version ? `v${version}` : '加载中...'}</span>
      </div>
      <div className="settings-item clickable" onClick={openSite}>
        <span className="settings-label">官网</span>
        <span className="settings-value">{PRODUCT_SITE}</span>
      </div>
      <div className="settings-item">
        <span className="settings-label">描述</span>
        <span className="settings-value">记录岚札，随时随地</span>
      </div>
    </div>
  );
}
