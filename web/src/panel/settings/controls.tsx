import type { Control, DialogSetting, DialogValues } from './sections';

interface ControlProps {
  control: Control;
  values: DialogValues;
  onChange: (key: DialogSetting, next: unknown) => void;
}

// One control of the dialog: a switch turns over, a single choice takes the clicked value (the chosen one
// changes nothing), a multiple choice removes every copy of the clicked number or appends it.
export function SettingsControl({ control, values, onChange }: ControlProps) {
  const value: unknown = values[control.key as DialogSetting];
  const key = control.key as DialogSetting;
  const choose = (next: string | number) => {
    if (next !== value) onChange(key, next);
  };

  switch (control.kind) {
    case 'switch':
      return (
        <div className="settings-item switch-item">
          <span className="settings-label">{control.label}</span>
          <div
            className={value ? 'toggle-switch on' : 'toggle-switch'}
            role="switch"
            aria-checked={Boolean(value)}
            aria-label={control.label}
            onClick={() => onChange(key, !value)}
          >
            <div className="toggle-switch-handle" />
          </div>
        </div>
      );
    case 'radio':
      return (
        <div className="settings-radio-group">
          {control.options.map((option) => (
            <label className="settings-radio-label" key={option.value}>
              <input
                type="radio"
                name={control.name}
                value={option.value}
                checked={value === option.value}
                onChange={() => choose(option.value)}
              />
              <span className="radio-custom" />
              {option.text}
            </label>
          ))}
        </div>
      );
    case 'choice':
    case 'multi': {
      const list = Array.isArray(value) ? (value as unknown[]) : [];
      const active = (option: string | number) => (control.kind === 'multi' ? list.includes(option) : value === option);
      const click = (option: string | number) => {
        if (control.kind === 'choice') return choose(option);
        onChange(key, list.includes(option) ? list.filter((entry) => entry !== option) : [...list, option]);
      };
      return (
        <div className="settings-item">
          <span className="settings-label">{control.label}</span>
          <div
            className={
              control.kind === 'choice' && control.vertical ? 'settings-btn-group vertical' : 'settings-btn-group'
            }
          >
            {control.options.map((option) => (
              <button
                key={option.value}
                className={active(option.value) ? 'settings-option-btn active' : 'settings-option-btn'}
                onClick={() => click(option.value)}
              >
                {option.text}
              </button>
            ))}
          </div>
        </div>
      );
    }
  }
}
