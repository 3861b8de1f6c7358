export interface TimeFieldsProps {
  // `time-row` in the new-task and card dialogs, `modal-time-row` in the others.
  rowClass: 'time-row' | 'modal-time-row';
  start: string;
  end: string;
  onStartChange: (value: string) => void;
  onEndChange: (value: string) => void;
  refused?: boolean;
}

export function TimeFields({ rowClass, start, end, onStartChange, onEndChange, refused }: TimeFieldsProps) {
  const fields: [string, string, (value: string) => void][] = [
    ['开始', start, onStartChange],
    ['结束', end, onEndChange],
  ];
  return (
    <div className={rowClass}>
      {fields.map(([label, value, onChange]) => (
        <div className={`${rowClass}-item`} key={label}>
          <label>{label}</label>
          <input
            type="datetime-local"
            className={refused ? 'time-refused' : undefined}
            aria-label={label}
            value={value}
            onChange={(event) => onChange(event.target.value)}
          />
        </div>
      ))}
    </div>
  );
}
